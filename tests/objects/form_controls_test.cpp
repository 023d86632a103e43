// The forms' label and paint box: the label's drawing flags, its automatic
// size, its background and its embossed disabled caption; the paint box's
// events.
#include "objects/form_controls.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <gtest/gtest.h>

namespace quarvel::objects {
namespace {

// Checks the label and the paint box on their own, with no page or host: widgets are built on the
// stack, set up through their setters, then read back as flag bits, geometry or pixels. Pixels
// come from grab(), which paints a widget that was never shown, so painting has finished when the
// call returns. The tests share no state.
TEST(FormControls, LabelFlagsFollowItsSettings) {
    TQuarvelLabel label;
    label.setShowAccelChar(false);
    EXPECT_EQ(label.TextFlags() & Qt::TextShowMnemonic, 0);
    EXPECT_NE(label.TextFlags() & Qt::TextExpandTabs, 0);
    label.setShowAccelChar(true);
    label.setWordWrap(true);
    EXPECT_NE(label.TextFlags() & Qt::TextShowMnemonic, 0);
    EXPECT_NE(label.TextFlags() & Qt::TextWordWrap, 0);
}

TEST(FormControls, AutoSizeKeepsTheRightEdgeOfRightAlignedLabels) {
    TQuarvelLabel label;
    label.setGeometry(100, 10, 50, 17);
    label.setAlignment(Qt::AlignRight);
    label.setCaption("A much longer caption than before");
    // QRect::right() is left + width - 1, so x 100 with width 50 gives 149. Growing for the longer
    // caption must move x to the left to keep that edge.
    EXPECT_EQ(label.geometry().right(), 149);
    EXPECT_GT(label.width(), 50);
    const int wide = label.width();
    label.setCaption("Short");
    EXPECT_LT(label.width(), wide);
    EXPECT_EQ(label.geometry().right(), 149);
}

TEST(FormControls, LabelPaintsItsColourAndEmbossesWhenDisabled) {
    TQuarvelLabel label;
    label.setAutoSize(false);
    label.resize(80, 20);
    label.setColor(QColor(10, 20, 30));
    label.setCaption("");
    QImage shot = label.grab().toImage();
    // The OR forces the alpha byte to 255, so the compare with the opaque qRgb value is about
    // colour alone.
    EXPECT_EQ(shot.pixel(40, 10) | 0xFF000000u, qRgb(10, 20, 30)) << "never transparent";
    label.setCaption("WWWW");
    label.setEnabled(false);
    shot = label.grab().toImage();
    const QRgb light = label.palette().color(QPalette::Light).rgb() | 0xFF000000u;
    const QRgb dark = label.palette().color(QPalette::Dark).rgb() | 0xFF000000u;
    bool sawLight = false;
    bool sawDark = false;
    // Where the glyphs land depends on the font, so the whole image is searched for an exact pixel
    // of either shade.
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb pixel = shot.pixel(x, y) | 0xFF000000u;
            sawLight = sawLight || pixel == light;
            sawDark = sawDark || pixel == dark;
        }
    }
    EXPECT_TRUE(sawLight);
    EXPECT_TRUE(sawDark);
}

TEST(FormControls, PaintBoxRaisesItsEvents) {
    TQuarvelPaintBox box;
    EXPECT_EQ(box.size(), QSize(105, 105));
    std::vector<std::string> calls;
    box.OnPaint = [&](QPainter& painter) {
        painter.fillRect(0, 0, 10, 10, Qt::red);
        calls.push_back("paint");
    };
    box.OnMouseEnter = [&] { calls.push_back("enter"); };
    box.OnMouseLeave = [&] { calls.push_back("leave"); };
    const QImage shot = box.grab().toImage();
    EXPECT_EQ(shot.pixel(5, 5) | 0xFF000000u, qRgb(255, 0, 0));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&box, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&box, &leave);
    // grab() and sendEvent() deliver before they return, so the recorded order is the order of the
    // steps above.
    EXPECT_EQ(calls, (std::vector<std::string>{"paint", "enter", "leave"}));
}

} // namespace
} // namespace quarvel::objects
