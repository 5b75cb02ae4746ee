#pragma once

#include <QWidget>

class QPaintEvent;

// An etched line along the top of its area: a row in the style's
// button-shadow colour (QPalette::Dark) over a row in its button-highlight
// colour (QPalette::Light). An area less than two pixels high shows only
// what fits.
class TBevel : public QWidget {
    Q_OBJECT

public:
    explicit TBevel(QWidget* Parent) : QWidget(Parent) {}

protected:
    void paintEvent(QPaintEvent* Event) override;
};
