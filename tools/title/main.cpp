// vorka-make-library OUTPUT: draws the title picture and writes the image library that holds it
// as VORKA.PCX.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "tools/title/image_library_pack.h"
#include "tools/title/pcx_encode.h"
#include "tools/title/title_picture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorka-make-library OUTPUT\n");
        return 1;
    }
    const std::vector<uint8_t> library =
        pack_image_library({{"VORKA.PCX", IMAGE_TYPE_PCX,
                             encode_pcx(render_title_picture(), TITLE_WIDTH, TITLE_HEIGHT)}});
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
