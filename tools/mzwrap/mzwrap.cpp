// mzwrap: wraps a flat real-mode image in a DOS "MZ" executable header.
//
//   mzwrap IMAGE.BIN SYMBOLS.TXT OUTPUT.EXE
//
// IMAGE.BIN is the loadable part (code and initialised data from offset 0);
// SYMBOLS.TXT is `nm` output of the linked program, from which __stack_top
// (the end of the zero-initialised data and the stack) is read. The program
// runs with CS = SS = its image segment, IP = 0 and SP = __stack_top, and
// asks DOS for exactly the memory up to the stack's top.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t headerBytes = 32;

void putWord(std::vector<uint8_t>& file, std::size_t at, uint32_t value) {
    file[at] = uint8_t(value);
    file[at + 1] = uint8_t(value >> 8);
}

bool readStackTop(const std::string& path, uint32_t& stackTop) {
    std::ifstream symbols(path);
    std::string line;
    while (std::getline(symbols, line)) {
        std::istringstream fields(line);
        std::string value, type, name;
        if (fields >> value >> type >> name && name == "__stack_top") {
            stackTop = uint32_t(std::stoul(value, nullptr, 16));
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: mzwrap IMAGE.BIN SYMBOLS.TXT OUTPUT.EXE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "mzwrap: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::vector<uint8_t> image{std::istreambuf_iterator<char>(in), {}};
    uint32_t stackTop = 0;
    if (!readStackTop(argv[2], stackTop)) {
        std::cerr << "mzwrap: no __stack_top in " << argv[2] << "\n";
        return 1;
    }
    if (stackTop > 0x10000 || stackTop < image.size()) {
        std::cerr << "mzwrap: the program does not fit one 64 KB segment (stack top " << stackTop << ")\n";
        return 1;
    }
    std::vector<uint8_t> file(headerBytes, 0);
    file.insert(file.end(), image.begin(), image.end());
    const std::size_t size = file.size();
    const uint32_t extraParagraphs = (stackTop - uint32_t(image.size()) + 15) / 16;
    file[0] = 'M';
    file[1] = 'Z';
    putWord(file, 0x02, uint32_t(size % 512));
    putWord(file, 0x04, uint32_t(size / 512 + (size % 512 ? 1 : 0)));
    putWord(file, 0x06, 0);                 // no relocations
    putWord(file, 0x08, headerBytes / 16);  // header paragraphs
    putWord(file, 0x0A, extraParagraphs);   // zeroed data and stack
    putWord(file, 0x0C, extraParagraphs);
    putWord(file, 0x0E, 0);                  // SS relative to the image
    putWord(file, 0x10, stackTop & 0xFFFF);  // SP
    putWord(file, 0x14, 0);                  // IP
    putWord(file, 0x16, 0);                  // CS relative to the image
    putWord(file, 0x18, 0x1C);               // relocation table (empty)
    std::ofstream out(argv[3], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out) {
        std::cerr << "mzwrap: cannot write " << argv[3] << "\n";
        return 1;
    }
    std::cout << argv[3] << ": image " << image.size() << " bytes, " << stackTop
              << " bytes of memory with data and stack\n";
    return 0;
}
