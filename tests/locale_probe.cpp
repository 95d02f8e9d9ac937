// Runs a table of designs through the real window and through the engine, and prints every text
// the user would read. Run under different locales, the output must not change by a single byte.
#include "engine/calculate.h"
#include "engine/numeric_text.h"
#include "form/main_form.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <clocale>
#include <cstdio>
#include <iostream>

namespace {

struct Design {
    const char* total;
    int entry;
    const char* quota;
    const char* users;  // nullptr: as derived from the total
    const char* options;
};

const Design designs[] = {
    {"150", 1, "200", nullptr, ""},
    {"1234.5", 2, "150", nullptr, "Option2 Option3"},
    {"3", 3, "200", nullptr, ""},
    {"150", 1, "200", "1000", "Option6"},
    {"150", 1, "200", "2793", "Option5"},
    {"150", 1, "120", "1562.5", "Option2 Option5"},
    {"150", 1, "200", "1E+12", "Option9"},
    {"1999.99", 0, "99", nullptr, "Option12 Option6 Option11"},
};

template <typename Control>
Control* find(QWidget& form, const QString& name) {
    return form.findChild<Control*>(name);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Qt has set the process locale from the environment by now; report it so that a run which
    // silently fell back to "C" is noticed.
    std::fprintf(stderr, "LC_NUMERIC=%s decimal point \"%s\"\n",
                 std::setlocale(LC_NUMERIC, nullptr), std::localeconv()->decimal_point);

    for (const Design& design : designs) {
        tarnvik::MainForm form;
        find<QLineEdit>(form, "Text2")->setText(design.total);
        find<QComboBox>(form, "Combo1")->setCurrentIndex(design.entry);
        form.buildingClassChosen();
        find<QLineEdit>(form, "Text1")->setText(design.quota);
        if (design.users) find<QLineEdit>(form, "Text3")->setText(design.users);
        for (const QString& option : QString(design.options).split(' ', Qt::SkipEmptyParts))
            find<QRadioButton>(form, option)->setChecked(true);
        find<QPushButton>(form, "Command1")->click();

        std::cout << "Text3: " << find<QLineEdit>(form, "Text3")->text().toStdString() << '\n'
                  << "Label7: " << find<QLabel>(form, "Label7")->text().toStdString() << '\n'
                  << "Text4: " << find<QPlainTextEdit>(form, "Text4")->toPlainText().toStdString()
                  << "\n\n";
    }

    tarnvik::DesignInputs inputs;
    inputs.totalPersonsText = "150";
    inputs.sewageQuotaText = "200";
    inputs.combinedDischarge = true;
    inputs.retentionHours = 12;
    inputs.cleaningDays = 180;
    for (const char* users : {"105", "1562.5", "2793", "0.001"}) {
        inputs.actualUsersText = users;
        const auto outcome = tarnvik::calculate(inputs);
        if (const auto* result = std::get_if<tarnvik::CalculationResult>(&outcome))
            std::cout << result->volumeCaption << ' ' << result->shownNominal << ' '
                      << result->report << '\n';
    }
    for (const char* text : {"1,5", "1.5", " 2.5e3 ", "0,001"})
        std::cout << tarnvik::numberToText(tarnvik::parseLeadingNumber(text)) << ' '
                  << tarnvik::numberToText(tarnvik::parseStrictNumber(text)) << '\n';
    return 0;
}
