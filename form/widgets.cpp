/*
 * Draws and sizes the window's own controls. The formula label lays each paragraph out itself with
 * the lines set closer. The building class box condenses its chosen entry through fittedFont,
 * while its list, prepared on the first opening, shows every entry in the parent's plain font. The
 * titled frame paints its title into its border, and the proxy style caps the option indicator at
 * the button's height. The report box keeps its note strip under the viewport by shrinking the
 * viewport's bottom margin, and places the strip again on every resize and every change of note.
 */
#include "form/widgets.h"

#include <qdrawutil.h>
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>

namespace tarnvik {

void FormulaLabel::paintEvent(QPaintEvent*) {
    // Each line moves the next one down by 88% of its own height: a 15-pixel line advances top by
    // 13.2 pixels.
    constexpr qreal lineSpacingShare = 0.88;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);
    qreal top = 0;
    // Each paragraph gets its own layout, and top carries over from one to the next, so paragraphs
    // stack with no gap beyond the tightened line spacing.
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font());
        layout.setTextOption(wrapping);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            line.setPosition({0, top});
            top += line.height() * lineSpacingShare;
        }
        layout.endLayout();
        // The lines already hold their positions within the label, so the layout is drawn at the
        // origin.
        layout.draw(&painter, {});
    }
}

QFont fittedFont(QFont font, const QString& text, int availableWidth) {
    const int needed = QFontMetrics(font).horizontalAdvance(text);
    // Stretch is a percentage: text needing 250 pixels in a 200-pixel field gets 200 * 100 / 250 =
    // 80. Integer division rounds the share down, and text that already fits keeps the font
    // untouched.
    if (needed > availableWidth) font.setStretch(availableWidth * 100 / needed);
    return font;
}

void BuildingClassBox::addEntries(const QStringList& entries) {
    addItems(entries);
    // The connection is made after the items are added, so the index change that addItems makes on
    // an empty box does not refit; later choices do.
    connect(this, &QComboBox::currentIndexChanged, this, &BuildingClassBox::fitChosenEntry);
}

void BuildingClassBox::fitChosenEntry() {
    QStyleOptionComboBox option;
    option.initFrom(this);
    // The edit field's rectangle leaves out the arrow, so its width is the space the chosen text
    // must fit in.
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Fitting starts from the parent's font each time rather than the box's own, so an earlier
    // condensing does not compound.
    const QFont fitted = fittedFont(parentWidget()->font(), currentText(), field.width());
    if (fitted != font()) setFont(fitted);
}

void BuildingClassBox::wheelEvent(QWheelEvent* event) {
    // An ignored event passes on to the parent, so a scrolling area behind the box keeps
    // scrolling.
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

void BuildingClassBox::showPopup() {
    // Only entries present at the first opening get the plain font as their item data.
    if (!listReady_) {
        // A plain item delegate measures and paints each entry in its own font alike.
        setItemDelegate(new QStyledItemDelegate(this));
        QFont plain = parentWidget()->font();
        // Unstretched undoes any condensing the parent's font may carry, so the list shows every
        // entry at full width.
        plain.setStretch(QFont::Unstretched);
        for (int i = 0; i < count(); ++i) setItemData(i, plain, Qt::FontRole);
        listReady_ = true;
    }
    QStyleOptionViewItem option;
    option.initFrom(view());
    // The widest entry is measured at every opening, from the delegate's size hints, which use
    // each item's plain font.
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest,
                          view()->itemDelegate()->sizeHint(option, model()->index(i, 0)).width());
    // Qt sizes the list from the box's own font, which may be condensed; the list's frame and
    // its scroll bar, should it need one, fit in a line's height.
    view()->window()->setMinimumWidth(widest + view()->fontMetrics().height());
    QComboBox::showPopup();
}

void TitledFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int titleHeight = metrics.height();
    // The shaded border starts halfway down the title's line, so its top edge runs through the
    // middle of the title.
    qDrawShadeRect(&painter, rect().adjusted(0, titleHeight / 2, 0, 0), palette(), true);
    constexpr int indent = 6, gap = 2;
    // The title's area is its text width plus a 2-pixel gap on each side, 6 pixels in from the
    // left. Filling it with the window colour erases the border beneath it before the text is
    // drawn.
    const QRect titleArea(indent, 0, metrics.horizontalAdvance(title()) + 2 * gap, titleHeight);
    painter.fillRect(titleArea, palette().window());
    style()->drawItemText(&painter, titleArea, Qt::AlignCenter, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}

int FittedIndicatorStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                      const QWidget* widget) const {
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    // Only the two option indicator sizes are capped. A 13-pixel indicator in a 12-pixel button
    // becomes 12, and smaller ones pass unchanged.
    if (metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight)
        return std::min(size, height_);
    return size;
}

// The note is a child of the box, not of its viewport, so it stays outside the scrolled area; it
// starts hidden.
ReportBox::ReportBox(QWidget* parent) : QPlainTextEdit(parent), note_(new QLabel(this)) {
    note_->setObjectName(QStringLiteral("ResultNote"));
    note_->setWordWrap(true);
    note_->setAutoFillBackground(true);
    note_->setBackgroundRole(QPalette::ToolTipBase);
    note_->setForegroundRole(QPalette::ToolTipText);
    note_->setMargin(2);
    note_->hide();
}

void ReportBox::setNote(const QString& note) {
    // Returns early only when both the text and the visibility are already right, sparing a
    // relayout.
    if (note == note_->text() && note_->isHidden() == note.isEmpty()) return;
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
    placeNote();
}

// A hidden strip reports no note, whatever text the label still holds.
QString ReportBox::note() const { return note_->isHidden() ? QString() : note_->text(); }

void ReportBox::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // The strip wraps, so its height depends on the width, and every resize measures it again.
    placeNote();
}

// The strip takes the foot of the box, left of the scroll bar; the report scrolls above it.
void ReportBox::placeNote() {
    // The height is measured at the viewport's current width; a bottom margin changes only the
    // height, so that width still holds afterwards.
    const QRect area = viewport()->geometry();
    const int height = note_->isHidden() ? 0 : note_->heightForWidth(area.width());
    // A height of zero gives the whole box back to the report.
    setViewportMargins(0, 0, 0, height);
    const QRect shown = viewport()->geometry();
    // QRect::bottom is the last row inside the viewport, so the strip starts one row below it.
    note_->setGeometry(shown.left(), shown.bottom() + 1, shown.width(), height);
}

}  // namespace tarnvik
