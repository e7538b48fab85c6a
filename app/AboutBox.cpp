/*
 * Shows the modal version box and picks the page the video command opens. The box stacks the
 * program artwork, a rich-text label with name, version and licence, and a single OK button.
 */
#include "app/AboutBox.h"

#include "app/Artwork.h"
#include "platform/CatalogueCaptions.h"
#include "app/dialogs/DialogCommon.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace moku {

void ShowAboutBox(QWidget *parent)
{
    // F1 in the version box opens the guide's contents.
    TMokuDialog box(HelpTopic::Contents, parent);
    box.setObjectName(QStringLiteral("FrmAbout"));
    box.setWindowTitle(QStringLiteral("バージョン情報"));
    auto *layout = new QVBoxLayout(&box);
    auto *picture = new QLabel(&box);
    // The artwork is drawn at 420 × 270 with its own name and version line, so the picture and the
    // label both show kProgramVersion.
    picture->setPixmap(QPixmap::fromImage(ProgramArtwork(QSize(420, 270), true)));
    layout->addWidget(picture);
    auto *text = new QLabel(&box);
    text->setTextFormat(Qt::RichText);
    text->setText(QStringLiteral("<b>Mokuranta</b> Ver %1<br>写真のレイアウトと印刷<br><br>"
                                 "このプログラムはフリーソフトウェアです。GNU 一般公衆利用許諾書 "
                                 "(GPL) 第 3 版またはそれ以降の版の条件で再配布・改変できます。"
                                 "無保証です。")
                      .arg(QLatin1String(kProgramVersion)));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    // exec blocks until OK or the window is closed; the widgets are children of the box on the
    // stack and go with it.
    box.exec();
}

QUrl VideoPageUrl(const CaptionTable &table)
{
    // The caption is trimmed, so a value of only spaces counts as empty and the local help file is
    // opened instead.
    const QString url = table.text(QStringLiteral("Main"), QStringLiteral("YOUTUBEURL")).trimmed();
    if (!url.isEmpty())
        return QUrl(url);
    return QUrl::fromLocalFile(HelpFile());
}

} // namespace moku
