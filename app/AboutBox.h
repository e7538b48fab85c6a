#pragma once
// Help › About (name, version, licence over our picture) and Help › YouTube
// (the video page named in the catalogue, opened by the desktop).

#include <QUrl>

class QWidget;

namespace moku {

class CaptionTable;

void ShowAboutBox(QWidget *parent);
// The catalogue's "YOUTUBEURL"; the local help page when it is empty.
QUrl VideoPageUrl(const CaptionTable &table);

} // namespace moku
