// Any file contents loaded as a template, then decoded: the load takes the
// first 4096 bytes, fills what a short file lacks with 0x1A, never fails on
// content, and the decoding keeps to the rules of the image target.

#include "decoding_checks.h"
#include "fuzz_check.h"

#include "settings/device_image.h"
#include "settings/template_file.h"

#include <QBuffer>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray contents(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer file(&contents);
    file.open(QIODevice::ReadOnly);

    const auto image = std::make_unique<DeviceImage>();
    image->fill(0x5A);
    FUZZ_CHECK(loadTemplate(file, *image), "a readable file always loads");
    for (std::size_t i = 0; i < DeviceImage::size(); ++i) {
        const std::uint8_t expected = i < size ? data[i] : 0x1A;
        FUZZ_CHECK(image->at(i) == expected,
                   "the image holds the file's first 4096 bytes, 0x1A past its end");
    }
    checkDecoding(*image);
    return 0;
}
