#pragma once

#include <cstddef>

// Where every setting lies in the device's 4096-byte settings image. The
// device reads and writes exactly this layout, so every number here is
// binding; nothing else in the program spells out an offset.
namespace layout {

inline constexpr std::size_t ImageSize = 4096;
inline constexpr std::size_t BlockSize = 512;
inline constexpr int LinkBlocks = 4;                 // blocks 0..3 go over the line
inline constexpr std::size_t LinkBytes = BlockSize * LinkBlocks;  // 2048
inline constexpr int ImageBlocks = int(ImageSize / BlockSize);    // 8

inline constexpr unsigned char ChecksumSeed = 0xAA;
inline constexpr unsigned char Blank = 0xFF;          // every byte at start-up

// ---- field kinds --------------------------------------------------------
// digit text: characters from byte 0, rest of 0..18 zero, check at 19
inline constexpr std::size_t DigitTextSize = 20;
inline constexpr std::size_t DigitTextCheck = 19;
inline constexpr int DigitTextMinDigits = 2;           // decoding accepts 2..17 digits
inline constexpr int DigitTextMaxDigits = 17;
// short text: up to 4 characters, check at 4
inline constexpr std::size_t ShortTextSize = 5;
inline constexpr std::size_t ShortTextChars = 4;
inline constexpr std::size_t ShortTextCheck = 4;
// mask row: ten entries and a check
inline constexpr std::size_t MaskEntries = 10;         // wej1..wej8, zas, limit SMS
inline constexpr std::size_t MaskRowSize = 11;
inline constexpr std::size_t MaskRowCheck = 10;
inline constexpr int MaskSpareEntry = 10;              // kept in memory only
// text slot: characters, zero fill, byte 100 always zero, check at 101
inline constexpr std::size_t SlotSize = 102;
inline constexpr std::size_t SlotCheck = 101;
inline constexpr std::size_t SlotTextArea = 101;       // bytes 0..100
inline constexpr int HeaderMaxChars = 50;
inline constexpr int MessageMaxChars = 100;
inline constexpr int HeaderDecodeTake = 52;            // bytes decoding takes at most
inline constexpr int MessageDecodeTake = 102;

// ---- block 0 --------------------------------------------------------------
inline constexpr std::size_t SmsCentre = 0;            // digit text
inline constexpr std::size_t UserNumber[5] = {0, 20, 40, 60, 80};  // [1..4]
inline constexpr std::size_t NumbersEnd = 100;         // 0..99 hold the five numbers

inline constexpr std::size_t Output1Permanent = 100;   // value, 101 = 0, check 102
inline constexpr std::size_t Output1PermanentCheck = 102;
inline constexpr std::size_t Output1PermanentField = 5; // 100..104 cleared by the build
inline constexpr std::size_t Output2Permanent = 105;   // value, 106 = 0, check 107
inline constexpr std::size_t Output2PermanentCheck = 107;
inline constexpr std::size_t Output2PermanentField = 5; // 105..109

inline constexpr std::size_t DailySmsLimit = 110;      // short text, check 114

inline constexpr std::size_t Output1Auto = 120;        // flag, 121 high, 122 low, check 123
inline constexpr std::size_t Output1AutoCheck = 123;
inline constexpr std::size_t Output2Auto = 135;        // flag, 136 high, 137 low, check 138
inline constexpr std::size_t Output2AutoCheck = 138;

inline constexpr std::size_t TestMode = 130;           // 1 SMS, 2 CLIP, 0 none
inline constexpr std::size_t TestUserIndex = 131;      // 1..4 as a number
inline constexpr std::size_t TestCheck = 132;          // check of 130..131

inline constexpr std::size_t Echo = 155;               // flag with check at 156
inline constexpr std::size_t EchoCheck = 156;

inline constexpr std::size_t InputMask = 160;          // bit 7 = wej1 .. bit 0 = wej8
inline constexpr std::size_t InputMaskCheck = 161;

inline constexpr std::size_t BalanceDays = 165;        // short text, check 169
inline constexpr std::size_t BalanceSms = 170;         // short text, check 174

inline constexpr std::size_t BalanceCode = 175;        // text area 175..274
inline constexpr std::size_t BalanceCodeArea = 100;
inline constexpr std::size_t BalanceCodeCheck = 275;   // check of 175..274
inline constexpr int BalanceCodeMaxChars = 20;
inline constexpr std::size_t BalanceCodeLength = 300;  // 1..20
inline constexpr std::size_t BalanceCodeLengthCheck = 301;

inline constexpr std::size_t BalanceReportOn = 305;    // plain flags
inline constexpr std::size_t BalanceBySmsOn = 310;
inline constexpr std::size_t BalanceByDaysOn = 315;

inline constexpr std::size_t SmsMaskRows = 330;        // users 1..4 at 330, 341, 352, 363
inline constexpr std::size_t RingMaskRows = 400;       // users 1..4 at 400, 411, 422, 433

constexpr std::size_t smsMaskRow(int user) { return SmsMaskRows + MaskRowSize * std::size_t(user - 1); }
constexpr std::size_t ringMaskRow(int user) { return RingMaskRows + MaskRowSize * std::size_t(user - 1); }

// ---- blocks 1..3: the fifteen text slots -----------------------------------
inline constexpr int SlotCount = 15;                   // header, alarms 1..13, test message
inline constexpr std::size_t Slot[SlotCount] = {
    512,                                               // message header
    614, 716, 818, 920,                                // alarm messages 1..4
    1024, 1126, 1228, 1330, 1432,                      // alarm messages 5..9
    1536, 1638, 1740, 1842,                            // alarm messages 10..13
    1944,                                              // test message
};
inline constexpr int HeaderSlot = 0;
inline constexpr int TestMessageSlot = 14;

constexpr int slotLimit(int slot) { return slot == HeaderSlot ? HeaderMaxChars : MessageMaxChars; }

// ---- bytes the tool never writes -------------------------------------------
// They belong to the device (or to whoever made a file) and are carried
// through unchanged; the reserved pairs at 140 and 145 are among them.
struct ByteRange
{
    std::size_t first;
    std::size_t last;   // inclusive
};
inline constexpr ByteRange NeverWritten[] = {
    {115, 119}, {124, 129}, {133, 134}, {139, 154}, {157, 159}, {162, 164},
    {276, 299}, {302, 304}, {306, 309}, {311, 314}, {316, 329}, {374, 399},
    {444, 511}, {1022, 1023}, {1534, 1535}, {2046, 2047},
    {LinkBytes, ImageSize - 1},                        // never exchanged with the device
};

// Worked examples that the layout has to reproduce are in the tests.
static_assert(Slot[14] + SlotSize == 2046);
static_assert(smsMaskRow(4) + MaskRowCheck == 373);
static_assert(ringMaskRow(4) + MaskRowCheck == 443);

} // namespace layout
