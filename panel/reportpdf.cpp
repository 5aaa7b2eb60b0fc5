/*
 * Writes the room report as a one-page-layout A4 PDF. An HTML `QTextDocument` holds the heading,
 * option lines, warnings, summary table and the three charts, with each chart rendered to an image
 * and added as a document resource. The whole PDF is first written into a memory buffer. Only
 * after that is it copied to `path` through `QSaveFile`, so a failed write never leaves a partial
 * file there.
 */
#include "reportpdf.h"

#include "panel/reportcharts.h"
#include "panel/reportsummary.h"
#include "platform/appinfo.h"
#include "platform/style.h"

#include <QBuffer>
#include <QChart>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

#include <memory>

namespace quorvel {

namespace {

// The page's text is laid out at the screen's 96 pixels to the inch; the plots are drawn at
// the printer's resolution over that layout.
constexpr int resolution = 300;
// The layout unit is the pixel at 96 dpi. The charts' images are drawn 300/96 = 3.125 times larger
// and shown back at their layout size.
constexpr qreal layoutDpi = 96;
constexpr qreal chartPoints = 7.5;
constexpr qreal pageMarginMm = 12;

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString summaryTable(const ReportFigures &figures, const ReportOptions &options)
{
    QString html = QStringLiteral("<table width='100%' cellspacing='0' cellpadding='2' border='1' "
                                  "style='border-collapse: collapse; border-color: #999999; font-size: 6.5pt;'><tr>"
                                  "<th align='left'></th>");
    for (const char *heading : reportSummaryColumns)
        html += QStringLiteral("<th bgcolor='#003366'><font color='white'>%1</font></th>").arg(escaped(QString::fromUtf8(heading)));
    html += QStringLiteral("</tr>");
    const QList<ReportSummaryRow> rows = reportSummaryRows(figures, options);
    for (int i = 0; i < rows.size(); ++i) {
        // Every odd row is shaded, which alternates the rows for reading across the page.
        html += QStringLiteral("<tr%1><td><b>%2</b></td>").arg(i % 2 ? QStringLiteral(" bgcolor='#eef2f7'") : QString(),
                                                               escaped(rows[i].group));
        for (const QString &cell : rows[i].cells)
            html += QStringLiteral("<td align='right'>%1</td>").arg(escaped(cell));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

} // namespace

QString writeReportPdf(const ReportDocument &report, const QString &path)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The writer lives in this block, so it is destroyed and the PDF is complete in the buffer
        // before the buffer is closed and copied.
        QPdfWriter writer(&pdf);
        writer.setResolution(resolution);
        writer.setTitle(applicationTitle + QStringLiteral(" - Relatório da Sala - ") + report.room);
        writer.setCreator(applicationTitle);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(pageMarginMm, pageMarginMm, pageMarginMm, pageMarginMm),
                                         QPageLayout::Millimeter));

        QTextDocument document;
        document.setDefaultFont(style::arial(9, false));
        // A4 minus two 12 mm margins is 186 mm, about 7.32 inches, so the page is about 703 layout
        // units wide.
        const QSizeF page = writer.pageLayout().paintRect(QPageLayout::Inch).size() * layoutDpi;
        document.setPageSize(page);
        document.setDocumentMargin(0);

        // Two plots side by side, the day's queue across the page under them.
        const qreal width = page.width();
        // Two half-width charts, each 4 units short of half the page, sit side by side, and the
        // queue chart spans the full width below them.
        const std::array<QSizeF, reportCharts.size()> sizes{QSizeF(width / 2 - 4, width * 0.44),
                                                           QSizeF(width / 2 - 4, width * 0.44),
                                                           QSizeF(width, width * 0.38)};
        const qreal scale = resolution / layoutDpi;
        for (std::size_t i = 0; i < reportCharts.size(); ++i) {
            const std::unique_ptr<QChart> chart(makeReportChart(reportCharts[i], report.figures, report.options, chartPoints));
            // The image is rendered at the printer's resolution, while the `img` tag below gives
            // the layout size, so the document draws it back at that size with full detail.
            const QImage image = reportChartImage(chart.get(), (sizes[i] * scale).toSize(), scale);
            document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("grafico%1").arg(i)), image);
        }
        const auto picture = [&](std::size_t i) {
            return QStringLiteral("<img src='grafico%1' width='%2' height='%3'>")
                .arg(i)
                .arg(int(sizes[i].width()))
                .arg(int(sizes[i].height()));
        };

        QString html = QStringLiteral("<h2 style='color: #003366; margin: 0;'>%1 - Relatório da Sala</h2>").arg(escaped(applicationTitle));
        html += QStringLiteral("<p style='font-size: 12pt; margin-top: 4px;'><b>%1</b></p>").arg(escaped(reportHeadline(report.room, report.figures)));
        html += QStringLiteral("<p style='margin: 0;'>");
        for (const QString &line : reportOptionLines(report.options))
            html += escaped(line) + QStringLiteral("<br>");
        html += QStringLiteral("Gerado em %1</p>").arg(escaped(report.made.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
        for (const QString &warning : reportWarnings(report.figures))
            html += QStringLiteral("<p style='color: #965000; margin: 4px 0 0 0;'>%1</p>").arg(escaped(warning));
        html += QStringLiteral("<p style='margin: 6px 0 0 0;'></p>") + summaryTable(report.figures, report.options);
        html += QStringLiteral("<p style='margin: 8px 0 0 0;'>%1%2<br>%3</p>").arg(picture(0), picture(1), picture(2));
        document.setHtml(html);
        document.print(&writer);
    }
    pdf.close();

    QSaveFile file(path);
    // A short write counts as a failure, and `commit` is what replaces the file at `path`;
    // otherwise the message names the path in the platform's form.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf.data()) != pdf.data().size() || !file.commit())
        return QStringLiteral("O relatório não pôde ser gravado em %1: %2.").arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}

} // namespace quorvel
