#pragma once
// `TPopUpPalette`: the base of every popup. A borderless stay-on-top window
// that never takes the focus from the main window, placed inside the
// screen's work area, running a loop of its own until it is dismissed: a
// click anywhere outside it (swallowed, so the page behind never sees it),
// a key (Escape cancels, Enter confirms, other keys go to the popup), its
// display timer, or the application losing the focus.
//
// Headless, a popup prints its line ("popup: KIND | TEXT", "menu: A | B")
// and one that waits to be dismissed takes the next --answer instead.

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <string>

namespace quarvel::dialogs {

enum class PopupResult { Ok, Cancel };

class TPopUpPalette : public QWidget {
public:
    explicit TPopUpPalette(QWidget* owner);
    ~TPopUpPalette() override;

    // Display time in ms: 0 until dismissed, -1 shown once and returned at
    // once, otherwise the display timer cancels it after that long.
    void setDisplayTime(int milliseconds) { displayTime_ = milliseconds; }
    // Runs the popup at `at` (screen coordinates).
    PopupResult Popup(QPoint at);
    // Ends the running popup.
    void endPopup(PopupResult result);
    bool running() const { return running_; }

    // The screen area popups stay inside: the work area of the owner's screen.
    static QRect WorkArea(const QWidget* owner);

protected:
    // The line written headless ("popup: balloon | text"); empty: none.
    virtual QString headlessLine() const = 0;
    // Headless: what the next --answer means (default: dismissed, OK).
    virtual void takeHeadlessAnswer(const std::optional<std::string>& answer) {}
    // A key the filter handed over (neither Escape nor Enter).
    virtual void popupKey(QKeyEvent& event) {}
    // Mouse movement anywhere outside the popup.
    virtual void mouseMovedOutside() {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool insidePopup(QObject* watched) const;

    int displayTime_ = 0;
    bool running_ = false;
    std::optional<PopupResult> result_;
    QTimer displayTimer_;
};

// Writes one headless line (UTF-8) on standard output.
void PrintHeadlessLine(const QString& line);
// "\n" for every line break, so the headless line stays one line.
QString FlatText(const QString& text);

} // namespace quarvel::dialogs
