// vorka-make-library OUTPUT [PICTURE.PCX]: writes the image library that holds the title picture
// as VORKA.PCX: our own title, drawn here, or the PCX file given, as it stands.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/title/image_library_pack.h"
#include "tools/title/pcx_encode.h"
#include "tools/title/title_picture.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: vorka-make-library OUTPUT [PICTURE.PCX]\n");
        return 1;
    }
    std::vector<uint8_t> picture;
    if (argc == 3) {
        std::ifstream in(argv[2], std::ios::binary);
        picture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.is_open() || picture.empty() || picture[0] != 0x0A) {
            std::fprintf(stderr, "vorka-make-library: %s is not a PCX file\n", argv[2]);
            return 1;
        }
    } else {
        picture = encode_pcx(render_title_picture(), TITLE_WIDTH, TITLE_HEIGHT);
    }
    const std::vector<uint8_t> library =
        pack_image_library({{"VORKA.PCX", IMAGE_TYPE_PCX, picture}});
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(library.data()),
               static_cast<std::streamsize>(library.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "vorka-make-library: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
