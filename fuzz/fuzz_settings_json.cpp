// Settings as text, as telmira-cli build and set take them: any bytes as the
// JSON of show --json, or (after a first byte '=') as NAME=VALUE lines. The
// builder never fails without saying why, never says why without failing,
// and what it builds comes back from its own show --json byte for byte when
// nothing was written otherwise than given.

#include "fuzz_check.h"

#include "settings/settings_report.h"
#include "settings/template_builder.h"
#include "settings/decoding.h"
#include "settings/field_checks.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

QJsonObject shownJson(const DeviceImage &image)
{
    DeviceSettings settings;
    decodeAll(image, settings);
    return SettingsReport(settings, checkFields(image)).json();
}

bool buildFrom(const QJsonObject &json, DeviceImage &image)
{
    TemplateBuilder builder(DeviceImage(), true);
    builder.setJson(json);
    return builder.build(image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    TemplateBuilder builder(DeviceImage(), true);
    if (input.startsWith('=')) {
        for (const QByteArray &line : input.mid(1).split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                builder.setArgument(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
        }
    } else {
        const QJsonDocument document = QJsonDocument::fromJson(input);
        if (!document.isObject())
            return 0;
        builder.setJson(document.object());
    }

    const auto image = std::make_unique<DeviceImage>();
    image->fill(0x5A);
    const bool built = builder.build(*image);
    FUZZ_CHECK(built == builder.problems().isEmpty(), "a build fails exactly when it names a problem");
    if (!built) {
        for (std::size_t i = 0; i < DeviceImage::size(); ++i)
            FUZZ_CHECK(image->at(i) == 0x5A, "a refused build leaves the output alone");
        return 0;
    }

    // A value written as the windows write it but read back otherwise (an SMS
    // centre of "4860.000310" reads back empty, which no check passes) was
    // warned of; only what reads back as given must come round again.
    if (!builder.readBack().isEmpty())
        return 0;
    const auto again = std::make_unique<DeviceImage>();
    FUZZ_CHECK(buildFrom(shownJson(*image), *again), "show --json of a built template builds");
    FUZZ_CHECK(*again == *image, "show --json | build gives the built template back");
    const auto third = std::make_unique<DeviceImage>();
    FUZZ_CHECK(buildFrom(shownJson(*again), *third) && *third == *again,
               "a template build wrote from its own JSON comes back byte for byte");
    return 0;
}
