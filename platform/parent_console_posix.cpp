#include "platform/parent_console.h"

namespace platform {

void useParentConsole()
{
}

} // namespace platform
