// The main function of a fuzz target in a build without libFuzzer: it runs
// the target once over every saved input, so that the inputs kept in the
// corpus stay checked by the ordinary build and its sanitizers.
//
// Every argument is an input file or a folder of them. A folder that is
// missing or holds no file fails the run: a corpus that was never found must
// not pass as a corpus whose inputs all passed.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// The input files an argument names, in name order; false when there are none.
bool collectInputs(const QString &argument, QStringList &inputs)
{
    const QFileInfo info(argument);
    if (info.isFile()) {
        inputs.append(info.filePath());
        return true;
    }
    if (!info.isDir()) {
        std::fprintf(stderr, "no such input file or folder: %s\n", qPrintable(argument));
        return false;
    }
    const QDir folder(argument);
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        std::fprintf(stderr, "the input folder holds no file: %s\n", qPrintable(argument));
        return false;
    }
    for (const QString &name : names)
        inputs.append(folder.filePath(name));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s INPUT-FILE-OR-FOLDER...\n", argv[0]);
        return 2;
    }
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        if (!collectInputs(QString::fromLocal8Bit(argv[i]), inputs))
            return 1;
    }

    for (const QString &path : std::as_const(inputs)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(
                stderr, "cannot read %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        // Named before it runs, so that a crash shows which input caused it.
        std::printf("%s\n", qPrintable(path));
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(
            reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
    std::printf("%lld inputs passed\n", static_cast<long long>(inputs.size()));
    return 0;
}
