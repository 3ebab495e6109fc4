// SPDX-License-Identifier: GPL-2.0-or-later
// Game controllers: SDL's virtual joystick stands in for a pad, and what it types into the ring
// is checked key by key, then played as a whole session of the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/sdl/gamepad_input.h"
#include "platform/sdl/keyboard_input.h"
#include "tests/support/kit_fixture.h"
#include "tests/support/script_tool.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr PcKey UP{0, 0x48}, DOWN{0, 0x50}, LEFT{0, 0x4B}, RIGHT{0, 0x4D};
constexpr PcKey HOME{0, 0x47}, PAGE_UP{0, 0x49}, END{0, 0x4F}, PAGE_DOWN{0, 0x51};
// A key with a character reads with no scan code.
constexpr PcKey ENTER{13, 0}, ESC{27, 0}, BACKSPACE{8, 0}, SPACE{' ', 0};

constexpr int AXIS_MIN = SDL_JOYSTICK_AXIS_MIN;
constexpr int AXIS_MAX = SDL_JOYSTICK_AXIS_MAX;

class Gamepad : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_TRUE(input.start()) << SDL_GetError();
        plug_in();
    }

    void TearDown() override {
        unplug();
        input.stop();
        KitTest::TearDown();
    }

    // A virtual pad with the buttons and axes of SDL's game controller, in SDL's order, and a
    // mapping for it.
    void plug_in() {
        device =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0);
        ASSERT_GE(device, 0) << SDL_GetError();
        char guid[64];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), guid, sizeof guid);
        const std::string mapping =
            std::string(guid) +
            ",Test pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,"
            "leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,"
            "leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,";
        ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, AXIS_MIN);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, AXIS_MIN);
        pump(0);
        input.take_typed();
    }

    void unplug() {
        if (joystick != nullptr) {
            SDL_JoystickClose(joystick);
            joystick = nullptr;
        }
        if (device >= 0) {
            SDL_JoystickDetachVirtual(device);
            device = -1;
        }
        pump(0);
    }

    // The events of the pad's new state, handled at now_ms; whether one of them typed a key.
    bool pump(int64_t now_ms) {
        SDL_GameControllerUpdate();
        SDL_Event event;
        bool typed_a_key = false;
        while (SDL_PollEvent(&event) != 0) {
            typed_a_key = input.handle(event, now_ms) || typed_a_key;
        }
        return typed_a_key;
    }

    bool button(SDL_GameControllerButton which, bool down, int64_t now_ms = 0) {
        SDL_JoystickSetVirtualButton(joystick, which, down ? 1 : 0);
        return pump(now_ms);
    }

    void axes(SDL_GameControllerAxis x_axis, int x, int y, int64_t now_ms = 0) {
        SDL_JoystickSetVirtualAxis(joystick, x_axis, static_cast<int16_t>(x));
        SDL_JoystickSetVirtualAxis(joystick, x_axis + 1, static_cast<int16_t>(y));
        pump(now_ms);
    }

    void trigger(SDL_GameControllerAxis which, int value, int64_t now_ms = 0) {
        SDL_JoystickSetVirtualAxis(joystick, which, static_cast<int16_t>(value));
        pump(now_ms);
    }

    // The keys typed for the ring, in order, as the game reads them: the scan code only with a
    // character code of 0.
    std::vector<PcKey> typed() {
        std::vector<PcKey> keys = input.take_typed();
        for (PcKey& key : keys) {
            key.scan = key.character == 0 ? key.scan : 0;
        }
        return keys;
    }

    GamepadInput input;
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(Gamepad, EachButtonTypesItsKeyOnce) {
    const std::pair<SDL_GameControllerButton, std::vector<PcKey>> cases[] = {
        {SDL_CONTROLLER_BUTTON_Y, {{'q', 0}}},
        {SDL_CONTROLLER_BUTTON_A, {{'a', 0}}},
        {SDL_CONTROLLER_BUTTON_X, {{'w', 0}}},
        {SDL_CONTROLLER_BUTTON_B, {{'s', 0}}},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {{'e', 0}}},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {{'d', 0}}},
        {SDL_CONTROLLER_BUTTON_START, {ENTER}},
        {SDL_CONTROLLER_BUTTON_BACK, {ESC}},
        {SDL_CONTROLLER_BUTTON_GUIDE, {}},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, {}},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, {}},
    };
    for (const auto& [which, keys] : cases) {
        // The backend lets the keyboard's held key go when a press types a key.
        EXPECT_EQ(button(which, true), !keys.empty());
        EXPECT_FALSE(button(which, false));
        input.repeat(10000);
        EXPECT_EQ(typed(), keys) << SDL_GameControllerGetStringForButton(which);
    }
}

TEST_F(Gamepad, TheLeftStickPointsInEightDirectionsOutsideItsDeadZone) {
    constexpr int FAR = 30000;
    constexpr int SIDE = 21000;  // of a diagonal at the same distance
    const std::pair<std::pair<int, int>, std::vector<PcKey>> cases[] = {
        {{0, -FAR}, {UP}},
        {{0, FAR}, {DOWN}},
        {{-FAR, 0}, {LEFT}},
        {{FAR, 0}, {RIGHT}},
        {{-SIDE, -SIDE}, {HOME}},
        {{SIDE, -SIDE}, {PAGE_UP}},
        {{-SIDE, SIDE}, {END}},
        {{SIDE, SIDE}, {PAGE_DOWN}},
        {{FAR, -10000}, {RIGHT}},    // 18 degrees off the axis is still the axis
        {{FAR, -14000}, {PAGE_UP}},  // 25 degrees off is the diagonal
        {{AXIS_MIN, AXIS_MIN}, {HOME}},
        {{15000, 0}, {}},  // within the dead zone
        {{10000, 10000}, {}},
    };
    for (const auto& [where, keys] : cases) {
        axes(SDL_CONTROLLER_AXIS_LEFTX, where.first, where.second);
        axes(SDL_CONTROLLER_AXIS_LEFTX, 0, 0);
        EXPECT_EQ(typed(), keys) << where.first << "," << where.second;
    }
}

TEST_F(Gamepad, AHeldStickRepeatsAsAHeldKeyUntilItComesBack) {
    axes(SDL_CONTROLLER_AXIS_LEFTX, 30000, 0, 1000);
    input.repeat(1499);
    EXPECT_EQ(typed(), (std::vector<PcKey>{RIGHT}));
    input.repeat(1500 + PC_REPEAT_INTERVAL_MS * 2);
    EXPECT_EQ(typed(), (std::vector<PcKey>(3, RIGHT)));
    // Nearer the middle but out of the dead zone once counted: still held, no new key.
    axes(SDL_CONTROLLER_AXIS_LEFTX, 13000, 0, 1700);
    EXPECT_TRUE(typed().empty());
    EXPECT_TRUE(input.next_repeat_ms().has_value());
    axes(SDL_CONTROLLER_AXIS_LEFTX, 11000, 0, 1750);
    input.repeat(9000);
    EXPECT_TRUE(typed().empty());
    EXPECT_FALSE(input.next_repeat_ms().has_value());
}

TEST_F(Gamepad, TheDPadSlidesAndTwoDirectionsGiveADiagonal) {
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true, 0);
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, 10);
    // Letting go of one of the two is not a slide of its own; the other goes on repeating.
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, false, 200);
    EXPECT_EQ(typed(), (std::vector<PcKey>{UP, HOME}));
    input.repeat(200 + PC_REPEAT_DELAY_MS);
    EXPECT_EQ(typed(), (std::vector<PcKey>{LEFT}));
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, 800);
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true, 900);
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, 900);
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false, 950);
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false, 950);
    input.repeat(5000);
    EXPECT_EQ(typed(), (std::vector<PcKey>{DOWN, PAGE_DOWN}));
    // The D-pad comes before the stick while it is pressed.
    axes(SDL_CONTROLLER_AXIS_LEFTX, 0, 30000, 6000);
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true, 6010);
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, false, 6020);
    EXPECT_EQ(typed(), (std::vector<PcKey>{DOWN, UP, DOWN}));
}

TEST_F(Gamepad, TriggersDropAndPauseAndTheRightStickGivesTheMenuKeys) {
    trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, AXIS_MAX);
    // Let go to a third of the way (the pad's axis runs over the whole range): still pulled.
    trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -8768);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, AXIS_MAX);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, AXIS_MIN);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, AXIS_MAX);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, AXIS_MIN);
    EXPECT_EQ(typed(), (std::vector<PcKey>{SPACE, BACKSPACE}));

    const std::pair<std::pair<int, int>, std::vector<PcKey>> cases[] = {
        {{0, -30000}, {{'p', 0}}}, {{0, 30000}, {{'k', 0}}},     {{30000, 0}, {{'y', 0}}},
        {{-30000, 0}, {{'n', 0}}}, {{25000, 20000}, {{'y', 0}}},  // nearer the axis of x
        {{10000, 0}, {}},
    };
    for (const auto& [where, keys] : cases) {
        axes(SDL_CONTROLLER_AXIS_RIGHTX, where.first, where.second);
        axes(SDL_CONTROLLER_AXIS_RIGHTX, 0, 0);
        EXPECT_EQ(typed(), keys) << where.first << "," << where.second;
    }
}

TEST_F(Gamepad, APadPluggedInDuringPlayWorksAndOneUnpluggedStopsRepeating) {
    // Unplugged and plugged in again while the game runs.
    unplug();
    plug_in();
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, 0);
    EXPECT_EQ(typed(), (std::vector<PcKey>{RIGHT}));
    // The pad goes with its D-pad still held: SDL's own letting go of the buttons may come late.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = SDL_JoystickInstanceID(joystick);
    input.handle(removed, 10);
    input.repeat(10000);
    EXPECT_TRUE(typed().empty());
    EXPECT_FALSE(input.next_repeat_ms().has_value());
}

// X, Y and Z of the block in a state file.
std::vector<double> block_pos(const std::string& state) {
    double x = -1, y = -1, z = -1;
    const size_t at = state.find("\"block_pos\": [");
    if (at != std::string::npos) {
        std::sscanf(state.c_str() + at, "\"block_pos\": [%lf, %lf, %lf]", &x, &y, &z);
    }
    return {x, y, z};
}

// The keys a pad gives, as a line of vorka-script.
std::string script_keys(const std::vector<PcKey>& keys) {
    std::string line = "key";
    for (const PcKey& key : keys) {
        line += " code:" + std::to_string(key.character) + ":" + std::to_string(key.scan);
    }
    return line + "\n";
}

TEST_F(Gamepad, AWholeSessionFromTheTitleToLeavingIsPlayedWithThePadAlone) {
    // Each step: what the thumb does, then the seconds the game runs on.
    const auto press = [this](SDL_GameControllerButton which) {
        button(which, true);
        button(which, false);
        return typed();
    };
    const auto tilt = [this](int x, int y) {
        axes(SDL_CONTROLLER_AXIS_RIGHTX, x, y);
        axes(SDL_CONTROLLER_AXIS_RIGHTX, 0, 0);
        return typed();
    };
    const auto pull = [this](SDL_GameControllerAxis which) {
        trigger(which, AXIS_MAX);
        trigger(which, AXIS_MIN);
        return typed();
    };
    std::string script = "clock 2026-03-04T05:06:07\nwait 7\n";
    script += script_keys(tilt(0, -30000)) + "wait 0.5\n";  // speed level 2
    script += script_keys(tilt(0, 30000)) + "wait 0.5\n";   // skill level 2
    script += script_keys(press(SDL_CONTROLLER_BUTTON_START)) + "wait 3\nstate s0.json\n";
    script += script_keys(press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) + "wait 0.5\nstate s1.json\n";
    script += script_keys(pull(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) + "wait 0.1\nstate s2.json\n";
    script += script_keys(pull(SDL_CONTROLLER_AXIS_TRIGGERLEFT)) + "wait 0.5\n";  // paused
    script += script_keys(press(SDL_CONTROLLER_BUTTON_START)) + "wait 0.5\n";     // goes on
    script += script_keys(press(SDL_CONTROLLER_BUTTON_BACK)) + "wait 4\n";        // game over
    // The drop scored enough for the best scores: Start ends the name.
    script += script_keys(press(SDL_CONTROLLER_BUTTON_START)) + "wait 4\n";
    script += script_keys(tilt(30000, 0)) + "wait 3\n";  // "Exit Vorka?" y

    TempFolder folder;
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    const ToolRun run = run_tool(script);
    // The program ended itself, by y at the prompt: had the pause not ended, Esc would only
    // have ended it and the y would have gone to the game.
    EXPECT_EQ(run.exit_code, 1) << script << run.output;
    const std::string s0 = read_file("s0.json");
    const std::string s1 = read_file("s1.json");
    const std::string s2 = read_file("s2.json");
    EXPECT_EQ(state_number(s0, "start_interval"), 9);
    EXPECT_EQ(state_number(s0, "skill_level"), 2);
    EXPECT_EQ(state_number(s0, "blocks_used"), 0);
    const std::vector<double> at_start = block_pos(s0);
    const std::vector<double> slid = block_pos(s1);
    const std::vector<double> dropped = block_pos(s2);
    EXPECT_EQ(slid, (std::vector<double>{at_start[0] + 1, at_start[1], at_start[2]})) << s0 << s1;
    // The drop sinks the block from where it was to the floor of the pit, far below.
    EXPECT_EQ(dropped[0], slid[0]);
    EXPECT_GT(dropped[2], slid[2] + 5) << s2;
}

}  // namespace
