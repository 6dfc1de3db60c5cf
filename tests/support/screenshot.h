#pragma once
// The whole X screen, read from the X server (and saved for a look after the
// run), to look at single pixels.

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

struct Rgb {
    int r = -1;
    int g = -1;
    int b = -1;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int CenterX() const { return (left + right) / 2; }
    int CenterY() const { return (top + bottom) / 2; }
};

class Screenshot {
public:
    // Saves the screen of the current DISPLAY to `path` (PNG) and loads it;
    // nullopt with `error` set when either step fails.
    static std::optional<Screenshot> Take(const std::string& path, std::string& error);

    int Width() const;
    int Height() const;
    // {-1,-1,-1} outside the image (or for an empty screenshot).
    Rgb At(int x, int y) const;
    // Pixels inside `box` much darker than the background: drawn text.
    int CountDark(const Box& box) const;
    // Whether `other` shows the same pixels inside `box`.
    bool SameIn(const Screenshot& other, const Box& box) const;

private:
    struct Image;
    std::shared_ptr<Image> m_image;
};
