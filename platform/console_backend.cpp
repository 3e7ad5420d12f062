/*
 * Lets programs run without a screen or keyboard: input calls answer at once with fixed values,
 * most display calls do nothing, and text goes byte for byte to standard output.
 * InstallConsoleBackend passes the single static instance to the platform layer.
 */
#include "platform/console_backend.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace plat {

namespace {

class ConsoleBackend : public Backend {
public:
    bool Start() override { return false; }
    void Stop() override { std::fflush(stdout); }
    int VideoMode() override { return 3; }
    void SetVideoMode(int) override {
        // The mode number is ignored; blanking the shared screen memory is the whole effect.
        for (auto& row : ScreenMemory)
            for (auto& cell : row) cell = Cell{};
    }
    void SetCursorPosition(int, int) override {}
    void SetCursorShape(uint8_t, uint8_t) override {}
    void Present() override {}
    bool KeyAvailable() override { return false; }
    uint16_t ReadBiosKey() override { return 0x011B; }  // Esc: nothing waits for ever
    uint8_t KeyboardFlags() override { return 0; }
    uint32_t TickCount() override {
        using namespace std::chrono;
        auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
        // Milliseconds become ticks at 18.2 a second, so 1000 ms gives 18. Multiplying before
        // dividing keeps the fraction of the rate.
        return static_cast<uint32_t>(ms * 182 / 10000);
    }
    void DelayMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    void Idle() override {}
    bool MouseReset() override { return false; }
    MouseDriverState MouseState() override { return {}; }
    void MouseSetPosition(int, int) override {}
    void MouseShowPointer(bool, uint8_t) override {}
    void Sound(unsigned) override {}
    void ConsoleWrite(const std::string& text) override {
        std::fwrite(text.data(), 1, text.size(), stdout);
        // Flushed on each write so that a prompt without a line feed still appears.
        std::fflush(stdout);
    }
    void ConsoleColour(uint8_t) override {}
};

ConsoleBackend console;

}  // namespace

Backend& InstallConsoleBackend() {
    Install(&console);
    return console;
}

}  // namespace plat
