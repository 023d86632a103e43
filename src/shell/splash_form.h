#pragma once
// The splash screen: the archive's splash picture above a progress bar,
// borderless and centred on the screen, shown while the publication loads.
// It stays up at least 1500 ms; closing it earlier waits for that, while
// still processing events.

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

class QProgressBar;

namespace quarvel::shell {

class TSplashForm : public QWidget {
public:
    static constexpr int kMinimumMs = 1500;
    static constexpr int kProgressHeight = 19;

    TSplashForm(const QImage& picture, QWidget* parent);

    void setProgress(int percent);
    // Waits out the minimum time, then hides the form.
    void finish();

private:
    QProgressBar* progress_ = nullptr;
    QElapsedTimer shown_;
};

} // namespace quarvel::shell
