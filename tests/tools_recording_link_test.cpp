// SPDX-License-Identifier: GPL-2.0-or-later
// A recording as a link to the page: read back whole, refused with its reason when cut off or
// damaged, and played by vorka-script as its file is.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "recording/recording_link.h"
#include "tests/support/script_tool.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr const char* BASE64URL =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The link's fragment as the page makes it: raw deflate, base64url without padding.
std::string fragment_of(const std::string& text) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string deflated(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(deflated.data());
    stream.avail_out = static_cast<uInt>(deflated.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    deflated.resize(stream.total_out);
    deflateEnd(&stream);
    std::string data;
    uint32_t bits = 0;
    int held = 0;
    for (const char byte : deflated) {
        bits = (bits << 8) | static_cast<uint8_t>(byte);
        for (held += 8; held >= 6; held -= 6) {
            data += BASE64URL[(bits >> (held - 6)) & 63];
        }
    }
    if (held > 0) {
        data += BASE64URL[(bits << (6 - held)) & 63];
    }
    char crc[9];
    std::snprintf(
        crc, sizeof crc, "%08lx",
        crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    return "replay=1." + std::to_string(data.size()) + "." + crc + "." + data;
}

const std::string RECORDING =
    "# vorka session: replay with vorka-script or vorka --replay\n"
    "clock 2026-03-05T10:00:00\nscores none\nwait 7\nkey Enter\nwait 3\nkey Esc\n";

TEST(RecordingLink, ReadsBackTheTextOfALinkOrItsFragment) {
    const std::string fragment = fragment_of(RECORDING);
    for (const std::string& link :
         {fragment, "#" + fragment, "http://127.0.0.1:8000/?clock=2026-03-05T10:00:00#" + fragment,
          "https://example.org/vorka/#" + fragment}) {
        EXPECT_TRUE(is_recording_link(link)) << link;
        std::string text;
        std::string why;
        EXPECT_TRUE(read_recording_link(link, text, why)) << link << ": " << why;
        EXPECT_EQ(text, RECORDING);
    }
    EXPECT_FALSE(is_recording_link("session.vorka"));
    EXPECT_FALSE(is_recording_link("replays/replay=1.vorka"));
}

TEST(RecordingLink, ACutOrDamagedLinkSaysSo) {
    const std::string fragment = fragment_of(RECORDING);
    const size_t data_at = fragment.rfind('.') + 1;
    auto with_char = [&](size_t at, char c) { return std::string(fragment).replace(at, 1, 1, c); };
    const std::string flipped_data =
        with_char(data_at + 5, fragment[data_at + 5] == 'A' ? 'B' : 'A');
    const std::string flipped_crc =
        with_char(data_at - 2, fragment[data_at - 2] == '0' ? '1' : '0');
    const std::string cut = "the link is cut off: copy it whole";
    const std::string damaged = "the link is damaged";
    const struct {
        std::string link;
        std::string why;
    } cases[] = {
        {fragment.substr(0, fragment.size() - 1), cut},
        {fragment.substr(0, data_at + 3), cut},
        {fragment.substr(0, data_at), cut},
        {fragment.substr(0, data_at - 4), cut},
        {"replay=1", cut},
        {"replay=", cut},
        {flipped_data, damaged},
        {flipped_crc, damaged},
        {fragment + "A", damaged},
        {with_char(data_at + 2, '+'), damaged},
        {with_char(data_at - 11, 'x'), damaged},
        {"replay=2." + fragment.substr(9), "the link is of another format (2) than this program's"},
        {"replay=1.99999999999999999999.00000000.AAAA", damaged},
    };
    for (const auto& c : cases) {
        std::string text = "left over";
        std::string why;
        EXPECT_FALSE(read_recording_link(c.link, text, why)) << c.link;
        EXPECT_EQ(why, c.why) << c.link;
        EXPECT_EQ(text, "") << c.link;
    }
}

TEST(RecordingLink, AFragmentOfTooMuchTextIsRefusedBeforeItIsAllInflated) {
    const std::string fragment = fragment_of(std::string(LINK_TEXT_MAX_BYTES + 1, '\n'));
    std::string text;
    std::string why;
    EXPECT_FALSE(read_recording_link(fragment, text, why));
    EXPECT_EQ(why, "the link holds more than 67108864 bytes");
    EXPECT_TRUE(text.empty());
}

TEST(RecordingLink, VorkaScriptPlaysALinkAsItsFile) {
    TempFolder folder;
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    const std::string script = RECORDING + "wait 1\nsnap end.png\n";
    const ToolRun from_file = run_tool(script);
    ASSERT_EQ(from_file.exit_code, 0) << from_file.output;
    const std::string picture = read_file("end.png");
    std::filesystem::remove("end.png");
    const ToolRun from_link = run_tool_on("http://127.0.0.1:8000/?clock=x#" + fragment_of(script));
    EXPECT_EQ(from_link.exit_code, 0) << from_link.output;
    EXPECT_EQ(read_file("end.png"), picture);
    const ToolRun cut = run_tool_on(fragment_of(script).substr(0, 40));
    EXPECT_EQ(cut.exit_code, 2);
    EXPECT_EQ(cut.output, "vorka-script: the link is cut off: copy it whole\n");
}

}  // namespace
