/*
 * Maps slot numbers onto DeviceSettings' three message fields and provides each slot's factory
 * text; both assert that the slot lies within 0..SlotCount-1.
 */
#include "settings/device_settings.h"

#include "settings/image_layout.h"

#include <cassert>

Text &DeviceSettings::slotText(int slot)
{
    assert(slot >= 0 && slot < layout::SlotCount);
    if (slot == layout::HeaderSlot)
        return messageHeader;
    if (slot == layout::TestMessageSlot)
        return testMessage;
    // Any slot other than the header and test slots indexes alarmMessages by its own number.
    return alarmMessages[std::size_t(slot)];
}

const Text &DeviceSettings::slotText(int slot) const
{
    // The const overload reuses the mutable one, which only returns a reference and writes
    // nothing.
    return const_cast<DeviceSettings *>(this)->slotText(slot);
}

const char *fallbackSlotText(int slot)
{
    static const char *const texts[layout::SlotCount] = {
        "TELMIRA: ",
        "Zanik zasilania",
        "Powrot zasilania",
        "Aktywacja wejscia nr 1",
        "Dezaktywacja wejscia nr 1",
        "Aktywacja wejscia nr 2",
        "Dezaktywacja wejscia nr 2",
        "Aktywacja wejscia nr 3",
        "Dezaktywacja wejscia nr 3",
        "Aktywacja wejscia nr 4",
        "Aktywacja wejscia nr 5",
        "Aktywacja wejscia nr 6",
        "Aktywacja wejscia nr 7",
        "Aktywacja wejscia nr 8",
        "Test Systemu SMS",
    };
    assert(slot >= 0 && slot < layout::SlotCount);
    return texts[slot];
}
