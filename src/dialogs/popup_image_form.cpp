/*
 * Shows a picture from the image cache as a popup, one at a time. ShowPopUpImage measures the
 * picture, creates the form, places it within the page and deletes it once Popup returns. The form
 * keeps only the file name and fetches the picture anew for the mask and for each paint, so no
 * cache entry stays held in between.
 */
#include "dialogs/popup_image_form.h"

#include "container/image_cache.h"
#include "dialogs/popup_geometry.h"
#include "platform/codepage.h"

#include <QPainter>
#include <QPointer>

namespace quarvel::dialogs {
namespace {

// QPointer turns null by itself when the form is destroyed, so nobody has to reset this after a
// popup ends.
QPointer<TPopUpImageForm>& OpenImage() {
    static QPointer<TPopUpImageForm> open;
    return open;
}

// The cache entry held while it is drawn.
class HeldPicture {
public:
    // Pairs CacheGet with CacheRelease over the object's lifetime. A transparent region is
    // requested only when region is true; the image may be null, and then nothing is released.
    HeldPicture(container::ImageCache& cache, std::string_view file, bool region)
        : cache_(cache),
          got_(cache.CacheGet(file, std::nullopt, true,
                              region ? container::kOwnTransparentColour : container::kNoRegion)) {}
    ~HeldPicture() {
        if (got_.image != nullptr) {
            cache_.CacheRelease(got_.image);
        }
    }
    // A copy would release the same entry a second time.
    HeldPicture(const HeldPicture&) = delete;
    HeldPicture& operator=(const HeldPicture&) = delete;
    const container::ImageCache::Result& got() const { return got_; }

private:
    container::ImageCache& cache_;
    container::ImageCache::Result got_;
};

} // namespace

TPopUpImageForm::TPopUpImageForm(QWidget* owner, container::ImageCache& cache, std::string file,
                                 QSize size, bool transparent)
    : TPopUpPalette(owner), cache_(cache), file_(std::move(file)), transparent_(transparent) {
    // Keeps the window at least 1 by 1, even if a caller passes an empty size.
    setFixedSize(size.expandedTo(QSize(1, 1)));
    if (transparent_) {
        const HeldPicture picture(cache_, file_, true);
        // Without a usable region no mask is set and the window stays a full rectangle.
        if (picture.got().region && !picture.got().region->isEmpty()) {
            setMask(*picture.got().region);
        }
    }
}

void TPopUpImageForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const HeldPicture picture(cache_, file_, transparent_);
    if (picture.got().image == nullptr) {
        // A picture that measured but does not decode: a plain frame.
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::gray);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    picture.got().image->Draw(painter, {}, 32, 0, 0);
}

// A picture a.bmp of 320 by 200 gives "popup: image | a.bmp | 320x200".
QString TPopUpImageForm::headlessLine() const {
    return QStringLiteral("popup: image | ") + platform::CurrentCodePage().toUnicode(file_) +
           QStringLiteral(" | %1x%2").arg(width()).arg(height());
}

bool ShowPopUpImage(QWidget* owner, container::ImageCache& cache, const QRect& page, int x, int y,
                    int displayTime, const QString& effect, const std::string& file) {
    // Catches a request made while an earlier popup is still inside Popup below.
    if (OpenImage()) {
        return true;
    }
    // Measured before any window exists, so an unreadable picture returns false with nothing
    // shown.
    const std::optional<QSize> size = cache.PictureSize(file);
    if (!size || size->isEmpty()) {
        return false;
    }
    const bool transparent =
        effect.compare(QStringLiteral("Transparent"), Qt::CaseInsensitive) == 0;
    // Held through a QPointer because the form might be destroyed while Popup runs; the pointer is
    // then null and the delete does nothing.
    QPointer<TPopUpImageForm> form = new TPopUpImageForm(owner, cache, file, *size, transparent);
    OpenImage() = form;
    form->setDisplayTime(displayTime);
    form->Popup(PlaceInPage(x, y, form->size(), page, TPopUpPalette::WorkArea(owner)));
    delete form.data();
    return true;
}

} // namespace quarvel::dialogs
