/*
 * Builds the log query one condition at a time. The base "where 1" lets every added condition
 * start with " and". Each parameter is pushed in the same order as its "?". The year always comes
 * from today, so Day and Month filters only reach the current year.
 */
#include "admin/LogRules.h"

#include "core/Clock.h"
#include "core/DateSql.h"
#include "core/modMain.h"

ui::ListRows LoginLogRows(const LogFilter& filter, const QString& viewer)
{
    const QString year = QString::number(Today().year());
    QString sql = QStringLiteral("select ID, UserName, Date1, Time1 from tLog where 1");
    db::Params params;
    if (filter.kind == LogFilter::Day) {
        // A day that the month does not have (31 April) matches no stored day.
        sql += QStringLiteral(" and Date1=?");
        // The date text is not zero-padded: month 3, day 5 gives "<year>-3-5".
        params.push_back(QStringLiteral("%1-%2-%3").arg(year).arg(filter.month).arg(filter.day));
    } else if (filter.kind == LogFilter::Month) {
        const QString month = year + u'-' + QString::number(filter.month) + u'-';
        sql += QStringLiteral(" and ") + DayOf() + QStringLiteral(" between ? and ?");
        // The bounds use day 0 and day 32. Every real day of the month lies between them, whatever
        // the month's length.
        params.push_back(DayNumber(month + u'0'));
        params.push_back(DayNumber(month + QStringLiteral("32")));
    }
    // The administrator gets no user condition and sees every login.
    if (viewer != kAdminName) {
        sql += QStringLiteral(" and UserName=?");
        params.push_back(viewer);
    }
    sql += QStringLiteral(" order by ID desc");

    ui::ListRows rows;
    db::Recordset rs(gDB);
    rs.Open(sql, params);
    // The fields are fetched once and read again for each row as the recordset moves.
    const db::Field date = rs["Date1"], time = rs["Time1"], user = rs["UserName"];
    for (int number = 1; !rs.Eof(); rs.MoveNext()) {
        rows.AddNumber(number++);
        // The date, a space and the time form one cell; AddField then ends that cell.
        rows.AddFieldPart(date);
        rows.AddPart(u" ");
        rows.AddField(time);
        rows.AddField(user);
        rows.EndRow();
    }
    return rows;
}
