#pragma once
// Makes the thumbnails of one folder's photos on worker threads (two, one
// per core) and keeps them in a cache bounded by memory.  The photos in view
// come first, then the ones after and before them, as far as the cache has
// room.  A new folder cancels the old load; results of a cancelled load are
// dropped.  The GUI thread only receives finished images.

#include "browse/Thumbnailer.h"

#include <QCache>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <vector>

namespace moku {

class ThumbLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbLoader(QObject *parent = nullptr, qint64 cacheBytes = 96LL << 20);
    ~ThumbLoader() override;

    void SetFiles(const QStringList &paths, int side);
    // Items first..last are on screen.
    void SetVisible(int first, int last);

    // The finished thumbnail of item i, or nullptr (not made yet, failed, or
    // dropped from the cache: it is then made again when it comes into view).
    const Thumbnail *Find(int i) const { return cache_.object(i); }
    Thumbnail::Status StatusOf(int i) const;
    bool Tried(int i) const;
    bool AllTried() const { return tried_ == int(state_.size()); }

signals:
    void ready(int index);
    void allTried();

private:
    enum State : quint8 { NotAsked, InFlight, Made, Missing, Unreadable };
    void Pump();
    int NextToAsk() const;
    void Deliver(quint64 generation, int index, const Thumbnail &t);

    QThreadPool pool_;
    QStringList paths_;
    int side_ = 0;
    quint64 generation_ = 0;
    std::shared_ptr<std::atomic_bool> stop_;
    QCache<int, Thumbnail> cache_; // cost in KiB
    std::vector<State> state_;
    std::vector<bool> everTried_;
    int tried_ = 0;
    int inFlight_ = 0;
    int first_ = 0, last_ = -1;
};

} // namespace moku
