// The two other roles of the test program, run as processes of their own:
//   --child <trial> <shop|admin|install> <variant> <none|kill|torn|cut> <at> [ref] [seed=N]
//       runs the day's operations on <trial>/app through the windows, as the program
//       would, writing "begin i" and "end i" lines to <trial>/progress; the file layer
//       ends it at counted call <at>. With "cut" the power goes off there instead (at 0:
//       after the day): what the disk holds then is written to <trial>/cut, the choices
//       drawn from the seed, a line "cut <count> <begun> <ended> <told 0|1> <pending>"
//       goes to the progress file and the child exits with 9. With "ref" it also writes
//       the state after each operation (and once its window opened), its photos, the
//       rules it breaks and the kinds of the calls counted.
//   --check <trial> [known file...]
//       opens <trial>/app as the program opens it and prints, one per line, "settings
//       <ok|missing|...>", "open ok" (or "open failed <why>", "open absent" without a
//       database file), "integrity <file> <result>", "state <file> <state>" for the live
//       file and every other database file left beside it or in the backup folders (a
//       backup opened with the password of the settings file beside it; "known <file>"
//       for one the same as a known file), "photos <folder> <photos>" for the live photo
//       folder and the backups', and "rule <text>" for each rule the live file breaks.
//       Fields are separated by tabs.
#pragma once

#include <QString>

namespace robust {

int ChildMain(int argc, char** argv);
int CheckMain(int argc, char** argv);

// The folders of a trial.
QString AppFolder(const QString& trial);
QString ProgressFile(const QString& trial);

}  // namespace robust
