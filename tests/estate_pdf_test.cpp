// The estate's summary on pages: no building's row split over two pages, the heading row on each.
#include "document/estate_pdf.h"
#include "engine/calculate.h"

#include <QGuiApplication>
#include <QPdfWriter>
#include <QTest>

#include <string>
#include <vector>

class EstatePdfTest : public QObject {
    Q_OBJECT

private slots:
    void summaryRowsAreNeverSplitOverPages() {
        using namespace tarnvik;
        DesignInputs inputs;
        inputs.totalPersonsText = "150";
        inputs.sewageQuotaText = "200";
        inputs.actualUsersText = "105";
        inputs.combinedDischarge = inputs.brickStructure = true;
        inputs.retentionHours = 12;
        inputs.cleaningDays = 180;
        const auto result = std::get<CalculationResult>(calculate(inputs));
        std::vector<EstateLine> lines;
        for (int building = 1; building <= 150; ++building) {
            EstateLine line = estateLine(std::to_string(building) + "号楼", inputs, result);
            // Every few rows a remark of several lines, as a refusal or a note gives.
            if (building % 4 == 0) line.remark = std::string(static_cast<std::size_t>(building % 9) * 12, 'x');
            if (building % 13 == 0) line.building += "（住院部、门诊部及其附属的医技部）";
            lines.push_back(std::move(line));
        }
        QPdfWriter writer(QStringLiteral("/dev/null"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        NumberedPages pages(writer);
        const auto parts = summaryParts(pages, lines, ProjectInfo{}, "2026-12-13");
        QVERIFY(parts.size() > 3);
        std::size_t rows = 0;  // each building's row names it, and nothing else says 号楼
        for (const PagedDocument& part : parts) {
            QCOMPARE(pages.pageCount(part), 1);
            QVERIFY(part.html.find("<thead>") != std::string::npos);
            for (std::size_t at = part.html.find("号楼"); at != std::string::npos;
                 at = part.html.find("号楼", at + 1))
                ++rows;
        }
        QVERIFY(parts.front().html.find("<h1") != std::string::npos);
        QVERIFY(parts.back().html.find("<h1") == std::string::npos);
        QCOMPARE(rows, lines.size());
    }
};

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    EstatePdfTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "estate_pdf_test.moc"
