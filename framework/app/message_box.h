#pragma once
// A small modal message window of the standalone shell: text, a caption, and OK or Yes and No.
// Drawn with Cairo and the embedded Roboto font; answered with the mouse (a click on a button)
// or the keyboard (Return or Space on the focused button, Tab and the arrows to move the
// focus, Y and N, Escape for the cancelling answer).
// Thread: UI. ShowMessageBox blocks that thread, running its own small event loop.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace iplug {

enum class MessageBoxButtons { Ok, YesNo };
enum class MessageBoxAnswer { Ok, Yes, No };

// The box's geometry for a text; pure, so it can be checked without a server.
struct MessageBoxLayout {
  struct Button {
    int x = 0, y = 0, w = 0, h = 0;
    MessageBoxAnswer answer = MessageBoxAnswer::Ok;
    const char* label = "";
  };
  int width = 0, height = 0;
  std::vector<std::string> lines; // the text broken at '\n' and where a line is too wide
  int firstBaseline = 0, lineHeight = 0, textX = 0;
  std::vector<Button> buttons; // left to right; the first has the focus at the start
};

// measure(text) gives the text's width in pixels at the box's text size.
MessageBoxLayout LayoutMessageBox(std::string_view text, MessageBoxButtons buttons,
                                  const std::function<float(std::string_view)>& measure);

// Shows the box over `owner` (an X11 window id, 0 for none) and waits for the answer.
// `whileOpen` runs about every 20 ms, so the owner can repaint while its input is held off;
// when it returns false (the program must end) the box closes with the cancelling answer (No,
// or OK), which is also the answer when the window manager closes the box or no display or
// font can be had.
MessageBoxAnswer ShowMessageBox(unsigned long owner, const std::string& text, const std::string& caption,
                                MessageBoxButtons buttons, const std::function<bool()>& whileOpen);

} // namespace iplug
