// Every browsing test runs with its own settings, data and documents
// folders, so nothing touches the user's store.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PrivateFolders : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath("data")));
        qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home_.filePath("docs")));
    }

private:
    QTemporaryDir home_;
};

const auto *const kEnv = ::testing::AddGlobalTestEnvironment(new PrivateFolders);

} // namespace
