#pragma once

namespace platform {

// A windowed program has no console of its own: on Windows this sends its
// standard output and error to the console it was started from, when it was
// started from one and they do not already go to a file or a pipe. Elsewhere
// they already go where the program was started from, and this does nothing.
void useParentConsole();

} // namespace platform
