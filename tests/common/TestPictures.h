#pragma once
// Pictures that tests write for a person to look at, and PDF pages read back
// as pixels.

#include <QImage>
#include <QString>

namespace moku::test {

// Saves `image` as `name` in this run's picture folder: a temporary folder
// that is removed when every test passed and kept (its path printed) when
// one failed, so a failing run leaves its evidence.
void SaveTestPicture(const QImage &image, const QString &name);
QString TestPictureFolder();

// Called once by main() at the end of the run.
void FinishTestPictures(bool failed);

// The first page of a PDF as pixels at `dpi` (pdftoppm), saved as `name` in
// the picture folder; null when the conversion failed.
QImage PdfPageToImage(const QString &pdf, int dpi, const QString &name);

} // namespace moku::test
