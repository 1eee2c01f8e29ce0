// A Params.conf file in any form: decoding it as the file reader does, and
// looking up the update information address and a name taken from the input.

#include "FuzzCheck.h"
#include "shell/base/Params.h"
#include "shell/base/TextFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = splitLines(decodeText(bytes));
    for (const QString &line : lines) {
        fuzzCheck(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')),
            "a line holds a line break");
    }

    const QString url = updateInfoUrl(lines);
    fuzzCheck(url.isEmpty() || findNamedValue(lines, QStringLiteral("AKTUALINFO")).has_value(),
        "the address was found under a name of another case only");

    // The first line's text before its "=" is a name; it must find its own line.
    if (!lines.isEmpty()) {
        const qsizetype equals = lines.first().indexOf(QLatin1Char('='));
        if (equals >= 0) {
            const QString name = lines.first().left(equals);
            const std::optional<QString> value = findNamedValue(lines, name);
            fuzzCheck(value == lines.first().mid(equals + 1), "a name does not find its line");
        }
    }
    return 0;
}
