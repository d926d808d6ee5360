// Shows the dice dialog for 128 bits of a six-sided die, or for the sides,
// bytes and EFF words given ("DiceDialogDemo 6 0 6" asks for six words of
// the long list), and prints what it handed over, so that it can be tried
// and looked at by hand.
#include "DiceRolls.h"

#include "WordList.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TDiceRequest request;
    request.Sides = argc > 1 ? std::atoi(argv[1]) : 6;
    request.Bytes = argc > 2 ? std::atoi(argv[2]) : 16;
    request.Words = argc > 3 ? std::atoi(argv[3]) : 0;
    request.RollsPerWord = request.Words > 0 ? 5 : 0;
    auto dialog = std::make_unique<TfrmDiceRolls>(request, BuiltInWordList(WordListEffLong));
    if (dialog->exec() != QDialog::Accepted) {
        std::puts("cancelled");
        return 1;
    }
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(request.Bytes));
    dialog->CopyRandomData(8 * request.Bytes, buffer.data());
    for (std::uint8_t byte : buffer)
        std::printf("%02x", byte);
    for (const std::size_t word : dialog->Words())
        std::printf(" %s", std::string(BuiltInWordList(WordListEffLong)->Words[word]).c_str());
    std::printf("\n%d rolls\n", dialog->RollsUsed());
    return 0;
}
