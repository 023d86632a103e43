/*
 * Lays out a message box by hand in pixels and remembers which button closed it. The constructor
 * sets the font and calls layOut, which measures the texts, places sign, prompt and button row,
 * and centres the narrower part over the wider one before fixing the window's size. Only the
 * buttons' click handlers set `chosen_`, so closing the box any other way leaves it 0. A
 * publication picture is drawn by a small widget that fetches the image anew at each paint.
 */
#include "dialogs/query_form.h"

#include "container/image_cache.h"
#include "dialogs/dialog_font.h"
#include "dialogs/dialog_frame.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace quarvel::dialogs {
namespace {

// The publication's picture for the box, from the image cache: drawn opaquely
// and, unless it is an icon, clipped to its non-transparent pixels.
class PictureBox : public QWidget {
public:
    PictureBox(std::string name, QWidget* parent) : QWidget(parent), name_(std::move(name)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        auto& cache = container::PublicationImageCache();
        // The image is held only while painting: a successful CacheGet is matched by the
        // CacheRelease after the last use.
        const auto picture =
            cache.CacheGet(name_, std::nullopt, true, container::kOwnTransparentColour);
        if (picture.image == nullptr) {
            return;
        }
        QPainter painter(this);
        if (picture.region && !picture.image->IsIcon()) {
            painter.setClipRegion(*picture.region);
        }
        picture.image->Draw(painter, {}, 32, 0, 0);
        cache.CacheRelease(picture.image);
    }

private:
    std::string name_;
};

constexpr int kSignSize = 32;
constexpr int kSignLeft = 12;
constexpr int kSignTop = 16;

} // namespace

TQueryForm::TQueryForm(const QString& title, const QString& message, const QStringList& captions,
                       bool showButtons, std::string_view picture, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    // Must come before layOut, which measures every text with this font.
    setFont(DialogFont());
    setWindowFlags(kFixedDialogFlags);
    layOut(message, captions, showButtons, picture);
}

void TQueryForm::layOut(const QString& message, const QStringList& captions, bool showButtons,
                        std::string_view pictureName) {
    const QFontMetrics metrics(font());
    const int buttonHeight = std::max(25, metrics.height() + 4);
    // All buttons share one width, that of the longest caption plus 16: a caption of 60 pixels
    // makes them all 76 wide, and short ones stay at 45.
    int buttonWidth = 45;
    for (const QString& caption : captions) {
        buttonWidth = std::max(buttonWidth, metrics.horizontalAdvance(caption) + 16);
    }

    // The publication's picture when its size can be had; otherwise the
    // built-in sign: two or more buttons ask a question, one or none alerts.
    QRect sign(kSignLeft, kSignTop, kSignSize, kSignSize);
    std::optional<QSize> pictureSize;
    if (!pictureName.empty()) {
        pictureSize = container::PublicationImageCache().PictureSize(pictureName);
    }
    if (pictureSize && !pictureSize->isEmpty()) {
        sign_ = new PictureBox(std::string(pictureName), this);
        sign.setSize(*pictureSize);
    } else {
        auto* builtIn = new QLabel(this);
        const auto icon =
            captions.size() > 1 ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxWarning;
        builtIn->setPixmap(style()->standardIcon(icon).pixmap(kSignSize, kSignSize));
        sign_ = builtIn;
    }

    prompt_ = new QLabel(message, this);
    prompt_->setTextFormat(Qt::PlainText);
    // With the built-in sign the prompt starts at 12 + 32 + 8 = 52. QRect::right() is the last
    // pixel inside, so 1 is added here and below.
    QRect prompt(sign.right() + 1 + 8, 0, 0, 0);
    prompt.setSize(metrics.size(0, message));
    if (prompt.height() < sign.height()) {
        // A short prompt is centred on the sign: 16 pixels high beside the built-in sign, it
        // starts at 16 + 16 - 8 = 24.
        prompt.moveTop(sign.top() + sign.height() / 2 - prompt.height() / 2);
    } else {
        sign.moveTop(prompt.height() / 2 - sign.height() / 2 + 16);
    }

    // A prompt wider than the screen wraps inside it.
    const QScreen* screen = QApplication::primaryScreen();
    const int frame = 8;
    const int widest = (screen ? screen->availableGeometry().width() : 1024) - frame;
    if (prompt.right() + 1 + 12 > widest) {
        prompt_->setWordWrap(true);
        // On a screen 1024 wide `widest` is 1016, which leaves a prompt starting at 52 a width of
        // 1016 - 52 - 12 = 952. The huge height passed below lets the text wrap to as many lines
        // as it needs.
        const int width = widest - prompt.left() - 12;
        const QRect needed = metrics.boundingRect(QRect(0, 0, width, 1 << 20),
                                                  Qt::TextWordWrap | Qt::TextExpandTabs, message);
        prompt.setSize(QSize(width, needed.height()));
    }

    const int bottom = std::max(sign.bottom(), prompt.bottom()) + 1;
    const int buttonCount = showButtons ? static_cast<int>(captions.size()) : 0;
    std::vector<QPushButton*> buttons;
    int clientHeight = bottom + 16;
    int span = 0;
    if (buttonCount > 0) {
        // If the sign and prompt end at 48 and the buttons are 25 high, the row starts at 72 and
        // the window is 48 + 24 + 25 + 16 = 113 high. Two buttons 45 wide give a span of 12 + 2 *
        // 53 + 12 = 130.
        clientHeight = bottom + 24 + buttonHeight + 16;
        span = 12 + buttonCount * (buttonWidth + 8) + 12;
        for (int i = 0; i < buttonCount; ++i) {
            auto* button = new QPushButton(captions[i], this);
            button->setGeometry(12 + i * (buttonWidth + 8), bottom + 24, buttonWidth, buttonHeight);
            // Enter presses the button with the focus, the first one
            // when the box opens; Esc closes the box as its close box does.
            button->setAutoDefault(true);
            button->setDefault(i == 0);
            // Each handler keeps its own copy, as `i` has moved on by the time of a click.
            const int number = i + 1;
            connect(button, &QPushButton::clicked, this, [this, number] {
                chosen_ = number;
                accept();
            });
            buttons.push_back(button);
        }
    }
    const int promptEnd = prompt.right() + 1 + 12;
    const int clientWidth = std::max(span, promptEnd);
    // A row of 130 over a prompt ending at 100 moves sign and prompt right by 15. In the opposite
    // case, a window 300 wide moves the row of 130 by 150 - 65 = 85.
    if (promptEnd < clientWidth) {
        const int shift = (clientWidth - promptEnd) / 2;
        sign.translate(shift, 0);
        prompt.translate(shift, 0);
    } else if (buttonCount > 0 && span < clientWidth) {
        const int shift = clientWidth / 2 - span / 2;
        for (QPushButton* button : buttons) {
            button->move(button->x() + shift, button->y());
        }
    }
    // Applied only now, because the steps above still move both rectangles.
    sign_->setGeometry(sign);
    prompt_->setGeometry(prompt);
    if (!buttons.empty()) {
        buttons.front()->setFocus();
    }
    setFixedSize(clientWidth, clientHeight);
}

} // namespace quarvel::dialogs
