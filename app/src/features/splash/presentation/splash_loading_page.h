#pragma once
// The first page of every router: logo, name, version, and the progress of the
// first-run seeding; moves on to /dashboard when the data is ready.

#include <QPointer>
#include <QWidget>

class QLabel;
class QVariantAnimation;

namespace state {
class Scope;
}

namespace venkora {

class SplashProgressBar;

class SplashLoadingPage : public QWidget {
    Q_OBJECT
public:
    explicit SplashLoadingPage(state::Scope& scope, QWidget* parent = nullptr);
    ~SplashLoadingPage() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startSeeding(state::Scope& scope);
    void setProgress(double p);
    void showFailure(const QString& message);

    double progress_ = 0.0;
    QLabel* status_ = nullptr;
    QLabel* percent_ = nullptr;
    QLabel* version_ = nullptr;
    SplashProgressBar* bar_ = nullptr;
    std::shared_ptr<void> packageInfo_;
};

// The 6-pixel progress bar: a faint track with a bright bar from the left;
// a change of the fraction animates over 300 ms.
class SplashProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit SplashProgressBar(QWidget* parent = nullptr);
    void setFraction(double f);
    QSize sizeHint() const override { return {200, 6}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double shown_ = 0.0;
    double target_ = 0.0;
    QVariantAnimation* anim_;
};

// The integer percentage of a fraction, fraction dropped (0.999 gives 99).
int splashPercent(double progress);

}  // namespace venkora
