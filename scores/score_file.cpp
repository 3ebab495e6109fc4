// SPDX-License-Identifier: GPL-2.0-or-later
#include "scores/score_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "scores/score_file_error.h"

namespace scores {

std::string score_file_path = SCORE_FILE_NAME;

namespace {

constexpr int NAME_OFFSET = 0;
constexpr int SCORE_OFFSET = 11;
constexpr int DATE_OFFSET = 15;

using RecordBytes = uint8_t[SCORE_ENTRY_BYTES];

// Port: field by field, so that the layout and byte order are the file's and not the compiler's.
void encode_entry(const ScoreEntry& entry, RecordBytes& bytes) {
    std::memcpy(bytes + NAME_OFFSET, entry.name, SCORE_TEXT_BYTES);
    const auto score = static_cast<uint32_t>(entry.score);
    for (int i = 0; i < 4; ++i) {
        bytes[SCORE_OFFSET + i] = static_cast<uint8_t>(score >> (8 * i));
    }
    std::memcpy(bytes + DATE_OFFSET, entry.date, SCORE_TEXT_BYTES);
}

ScoreEntry decode_entry(const RecordBytes& bytes) {
    ScoreEntry entry{};
    std::memcpy(entry.name, bytes + NAME_OFFSET, SCORE_TEXT_BYTES);
    uint32_t score = 0;
    for (int i = 0; i < 4; ++i) {
        score |= static_cast<uint32_t>(bytes[SCORE_OFFSET + i]) << (8 * i);
    }
    entry.score = static_cast<int32_t>(score);
    std::memcpy(entry.date, bytes + DATE_OFFSET, SCORE_TEXT_BYTES);
    return entry;
}

}  // namespace

ScoreEntry default_score_entry(int place) {
    ScoreEntry entry{};
    std::memcpy(entry.name, "..........", SCORE_TEXT_BYTES);
    entry.score = 1000000000;
    for (int i = 0; i < place; ++i) {
        entry.score /= 10;
    }
    std::memcpy(entry.date, "  -  -    ", SCORE_TEXT_BYTES);
    return entry;
}

ScoreTable read_score_table(FILE* file) {
    ScoreTable table{};
    int read = 0;
    RecordBytes bytes;
    while (file != nullptr && read < SCORE_ENTRIES &&
           std::fread(bytes, SCORE_ENTRY_BYTES, 1, file) == 1) {
        table[read++] = decode_entry(bytes);
    }
    // Mended: the entries a short file lacks are default records, not undefined bytes.
    for (int place = read; place < SCORE_ENTRIES; ++place) {
        table[place] = default_score_entry(place);
    }
    return table;
}

// Mended: a folder of that name opens in no mode, as on the game's machine, so that it gives the
// score-file error and not a table of failed reads. Nor does anything else but a regular file (a
// FIFO would hang the game, a device be read without end), nor a symbolic link, whose target
// could be any file of the player.
FILE* open_score_file(const char* mode) {
    const std::string_view how = mode;
    const int flags = how == "rb"    ? O_RDONLY
                      : how == "r+b" ? O_RDWR
                                     : O_WRONLY | O_CREAT | O_TRUNC;  // "wb"
    const int fd = open(score_file_path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        return nullptr;
    }
    struct stat status {};
    FILE* file = nullptr;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) {
        file = fdopen(fd, mode);
    }
    if (file == nullptr) {
        close(fd);
    }
    return file;
}

void lock_score_file(FILE* file) {
    while (flock(fileno(file), LOCK_EX) != 0 && errno == EINTR) {
    }
}

ScoreTable read_score_file() {
    FILE* file = open_score_file("rb");
    const ScoreTable table = read_score_table(file);
    if (file != nullptr) {
        std::fclose(file);
    }
    return table;
}

ScoreTableBytes score_table_bytes(const ScoreTable& table) {
    uint8_t records[SCORE_ENTRIES][SCORE_ENTRY_BYTES];
    for (int place = 0; place < SCORE_ENTRIES; ++place) {
        encode_entry(table[place], records[place]);
    }
    ScoreTableBytes bytes;
    std::memcpy(bytes.data(), records, bytes.size());
    return bytes;
}

bool write_score_table(FILE* file, const ScoreTable& table) {
    const ScoreTableBytes bytes = score_table_bytes(table);
    std::rewind(file);
    // Kept: the first 260 bytes rewritten in place; the file is never shortened.
    // Mended: flushed and synced before the close, and every step checked.
    const bool written =
        std::fwrite(bytes.data(), SCORE_ENTRY_BYTES, SCORE_ENTRIES, file) == SCORE_ENTRIES;
    return std::fflush(file) == 0 && fsync(fileno(file)) == 0 && written;
}

bool close_score_file(FILE* file, bool written) {
    return std::fclose(file) == 0 && written;
}

bool create_score_file() {
    FILE* file = open_score_file("wb");
    if (file == nullptr) {
        return false;
    }
    return close_score_file(file, write_score_table(file, read_score_table(nullptr)));
}

bool ensure_score_file(const char* test_mode) {
    FILE* file = open_score_file(test_mode);
    if (file != nullptr) {
        std::fclose(file);
        return true;
    }
    file = open_score_file("wb");
    if (file == nullptr) {
        show_score_file_error();
        return false;
    }
    std::fclose(file);
    // Mended: a default table that cannot be written (a full disk) gives the error, not an empty
    // file taken for a table.
    if (!create_score_file()) {
        show_score_file_error();
        return false;
    }
    return true;
}

}  // namespace scores
