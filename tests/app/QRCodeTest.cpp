/*
 * Drives the QR code dialog from outside: a password goes in through SetPassword, and the image
 * that comes out is decoded by the external zbarimg program and compared with what went in. The
 * tests of closing run the dialog with exec, which blocks, so the action on the open dialog is
 * queued with AnswerNextModal beforehand. The fixture checks at the end that no queued action was
 * left unused.
 */
#include "QRCode.h"

#include "ModalHelper.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class QRCodeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { ExpectNoPendingModalAnswers(); }

    // What a reader makes of the image, read from a saved file as a phone's
    // camera would see the screen: each module a few pixels wide.
    QByteArray ScanBack(const QImage& image)
    {
        const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbarimg.isEmpty())
            return "<zbarimg (zbar-tools) is not installed>";
        const QString path = dir.filePath(QStringLiteral("code.png"));
        // Scaling by a whole factor with the default fast transformation repeats pixels instead of
        // blending them, so the module edges stay sharp for the decoder.
        EXPECT_TRUE(image.scaled(image.size() * 4).save(path));
        QProcess process;
        process.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path});
        EXPECT_TRUE(process.waitForFinished(30000));
        return process.readAllStandardOutput();
    }

    QTemporaryDir dir;
};

TEST_F(QRCodeTest, CodeScansBackToThePassword)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    QString mixed;
    // 37 and 94 share no factor, so the characters run through the 94 printable ones from 33 to
    // 126 before repeating: 33, 70, 107, then 33 + 111 % 94 = 50.
    for (int i = 0; i < 1000; ++i)
        mixed += QLatin1Char(33 + (i * 37) % 94);
    const QString cases[] = {
        QStringLiteral("Tr0ub4dor&3"),
        QStringLiteral(" spaces  at both ends "),
        QStringLiteral("@[\\]^_!\"#$%&'()*+,-./:;<=>?`{|}~"),
        QString::fromUtf8("caf\u00e9\u00a7\u00ff"), // single bytes above 0x7F, sent as they are
        mixed,
    };
    for (const QString& password : cases) {
        SCOPED_TRACE(password.size());
        TfrmQRCode dialog;
        ASSERT_TRUE(dialog.SetPassword(password));
        // -Sbinary hands the bytes over as they are, without a guess at
        // their character set and without a line end.
        EXPECT_EQ(ScanBack(dialog.Image()), password.toLatin1());
    }
}

TEST_F(QRCodeTest, APasswordTooLongForOneCodeIsRefused)
{
    TfrmQRCode dialog;
    EXPECT_TRUE(dialog.SetPassword(QString(MaxQRCodeCharacters, QLatin1Char('x'))));
    EXPECT_FALSE(dialog.SetPassword(QString(MaxQRCodeCharacters + 1, QLatin1Char('x'))));
    EXPECT_FALSE(dialog.SetPassword(QString(8192, QLatin1Char('x'))));
    EXPECT_EQ(QRCodeTooLongMessage(),
              QStringLiteral("This password is too long for a QR code: one code holds at most 2953 characters."));
}

TEST_F(QRCodeTest, ClosesItselfAndWipesTheImage)
{
    TfrmQRCode dialog;
    ASSERT_TRUE(dialog.SetPassword(QStringLiteral("Tr0ub4dor&3")));
    dialog.SetCloseAfterSeconds(1);
    QString shown;
    // Both are filled while the dialog is open, as the image must be gone once exec returns.
    bool hadImage = false;
    AnswerNextModal([&](QWidget* modal) {
        // Left open: it must close by itself.
        shown = modal->findChild<QLabel*>(QStringLiteral("lblClosesIn"))->text();
        hadImage = !dialog.Image().isNull();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // Far more than the one second set above, to allow for slow machines, yet well below the
    // default of thirty, so a dialog that ignored the setting would fail here.
    EXPECT_LT(clock.elapsed(), 9000) << "it did not close by itself";
    EXPECT_EQ(shown, QStringLiteral("Closes by itself in 1 second"));
    EXPECT_TRUE(hadImage);
    EXPECT_TRUE(dialog.Image().isNull());
}

TEST_F(QRCodeTest, CloseButtonWipesTooAndTheDefaultIsThirtySeconds)
{
    TfrmQRCode dialog;
    ASSERT_TRUE(dialog.SetPassword(QStringLiteral("Tr0ub4dor&3")));
    QString shown;
    AnswerNextModal([&](QWidget* modal) {
        EXPECT_TRUE(modal->isModal());
        shown = modal->findChild<QLabel*>(QStringLiteral("lblClosesIn"))->text();
        // Without this click exec would go on until the thirty seconds ran out.
        modal->findChild<QPushButton*>(QStringLiteral("pbClose"))->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(shown, QStringLiteral("Closes by itself in 30 seconds"));
    EXPECT_TRUE(dialog.Image().isNull());
}

} // namespace
