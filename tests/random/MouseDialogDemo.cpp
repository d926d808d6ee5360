// Shows the collection dialog for 128 bits (or the count given) and prints
// what it handed over, so that it can be tried and looked at by hand.
#include "RandomGenerator.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int bits = argc > 1 ? std::atoi(argv[1]) : 128;
    auto dialog = std::make_unique<TRandomGenerator_F>(nullptr);
    dialog->BitsRequired = bits;
    if (dialog->exec() != QDialog::Accepted) {
        std::puts("cancelled");
        return 1;
    }
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bits > 0 ? bits / 8 : 0));
    dialog->CopyRandomData(bits, buffer.data());
    for (std::uint8_t byte : buffer)
        std::printf("%02x", byte);
    std::puts("");
    return 0;
}
