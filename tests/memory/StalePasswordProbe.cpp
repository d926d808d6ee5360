// The window program with a fixed random source, for the memory test: it
// generates one password and shows it as a QR code, generates a longer one,
// a passphrase and a last password, says "ready" and waits until its standard
// input closes, so that the test can take a core dump of it. Each password is reported as hex, written straight
// to the descriptor, so that no buffer of this program holds it as text.
#include "KorimboIniFile.h"
#include "MainWindow.h"
#include "QRCode.h"
#include "SpinEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

void Say(const std::string& line)
{
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
}

// The shown password as hex digits, without a plain copy of it that lives on.
std::string ShownPasswordHex(const QString& shown)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const QChar c : shown) {
        const auto byte = static_cast<unsigned>(c.unicode() & 0xFF);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

} // namespace

int main(int argc, char** argv)
{
    // Under Yama's restricted ptrace the test's gcore, not an ancestor of
    // this program, may attach only when the program says so.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    QApplication app(argc, argv);
    if (argc < 2 || ::chdir(argv[1]) != 0)
        return 2;

    TfrmKorimbo window;
    std::uint32_t seed = 20261222;
    // A different run of bytes for each call: the two passwords differ.
    window.OsRandomSource = [&seed](std::uint8_t* destination, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            seed = seed * 1664525u + 1013904223u;
            destination[i] = static_cast<std::uint8_t>(seed >> 24);
        }
        return TOsRandomStatus::Ok;
    };
    window.show();
    auto* generate = window.findChild<QPushButton*>(QStringLiteral("pbGeneratePassword"));
    auto* shown = window.findChild<QLineEdit*>(QStringLiteral("edPassword"));

    generate->click();
    Say("first " + ShownPasswordHex(shown->text()));
    // The QR code of the first password, closed after a moment.
    QTimer::singleShot(300, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    window.QRCodeClick();
    // A longer one next: a buffer of another size, so the new password cannot
    // just happen to land on the old one's place.
    window.findChild<TSpinEdit*>(QStringLiteral("seStrength"))->SetValue(256);
    generate->click();
    Say("second " + ShownPasswordHex(shown->text()));
    // A passphrase, and then a password again: the one on display last.
    window.Settings->PassphraseMode = true;
    generate->click();
    Say("third " + ShownPasswordHex(shown->text()));
    window.Settings->PassphraseMode = false;
    window.findChild<TSpinEdit*>(QStringLiteral("seStrength"))->SetValue(128);
    generate->click();
    Say("last " + ShownPasswordHex(shown->text()));
    // Let everything that was queued run, as it would in an idle program.
    QTimer::singleShot(500, [] { Say("ready"); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            app.quit();
    });
    return app.exec();
}
