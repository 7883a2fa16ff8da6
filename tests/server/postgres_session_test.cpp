#include "server/postgres_session.h"

#include <gtest/gtest.h>

#include "gateway/command.h"
#include "gateway/recordset.h"
#include "server/migration.h"
#include "server/schema_migrator.h"
#include "server/sqlite_session.h"
#include "support/server/postgres_database.h"
#include "support/server/procedure_answer.h"
#include "support/server/temp_database.h"

namespace vym::server {
namespace {

using vym::test::PostgresServer;
using vym::test::TempDatabase;

TEST(PostgresUri, PasswordsNeverShow) {
    struct Case {
        const char* uri;
        const char* shown;
    };
    for (const Case& c : {
             Case{"postgresql://ann:s3cret@db.resort:5432/back",
                  "postgresql://ann@db.resort:5432/back"},
             Case{"postgres://ann@db/back?password=x&sslmode=require",
                  "postgres://ann@db/back?sslmode=require"},
             Case{"postgresql://db/back?sslmode=require&password=x",
                  "postgresql://db/back?sslmode=require"},
             Case{"postgresql://ann@db/back", "postgresql://ann@db/back"},
         }) {
        EXPECT_EQ(WithoutPassword(c.uri), c.shown) << c.uri;
    }
    EXPECT_TRUE(IsPostgresUri("postgresql://db/back"));
    EXPECT_FALSE(IsPostgresUri("/home/ann/postgresql.db"));
}

std::unique_ptr<Command> AddItem(Connection& db, std::int32_t number) {
    return test::Prepared(
        db, "VYM_SP_TEST_AddItem",
        {{"@item_no", number}, {"@description", "Night Skiing " + std::to_string(number)}});
}

// The server goes away between two calls of one save: the save fails with a
// message that says so, nothing of it stays, and the next call connects again.
TEST(PostgresSession, ALostConnectionRollsTheSaveBackAndTheNextCallReconnects) {
    if (PostgresServer().empty()) {
        GTEST_SKIP() << "runs on PostgreSQL only (VYM_TEST_POSTGRESQL)";
    }
    TempDatabase t;
    auto other = t.OpenAgain();
    const std::int32_t before = t.ItemCount();
    const auto backend = t.Db().OpenRecordset("SELECT pg_backend_pid()")->Fields(0).Value();

    t.Db().BeginTrans();
    auto first = AddItem(t.Db(), 501);
    ASSERT_TRUE(t.Db().Execute(*first));
    other->DBConnection()->OpenRecordset("SELECT pg_terminate_backend(" + backend.ToString() + ")");
    auto second = AddItem(t.Db(), 502);
    EXPECT_FALSE(t.Db().Execute(*second));
    t.Db().RollbackTrans();

    ASSERT_FALSE(t.Server().Reports().empty());
    EXPECT_NE(t.Server().Reports().back().Description.find(
                  "The connection to the database server was lost"),
              std::string::npos)
        << t.Server().Reports().back().Description;
    EXPECT_EQ(
        test::RowTexts(*other->DBConnection()->OpenRecordset("SELECT count(*) FROM test_item")),
        std::vector<std::string>{std::to_string(before)});
    auto again = AddItem(t.Db(), 503);
    EXPECT_TRUE(t.Db().Execute(*again));
    EXPECT_EQ(t.ItemCount(), before + 1);
}

// A session of its own on the test database, of either engine.
std::shared_ptr<SqlSession> OpenSession(const TempDatabase& t) {
    const int newest = NewestSchemaVersion(CompiledMigrations());
    if (IsPostgresUri(t.Path())) {
        return PostgresSession::Open(t.Path(), {newest});
    }
    SqliteSession::Options options;
    options.createIfMissing = false;
    options.newestSchemaVersion = newest;
    return SqliteSession::Open(t.Path(), options);
}

// A result read in batches (through a cursor on PostgreSQL, which keeps the
// read it was opened in going) gives every row in order, whatever the session
// does before the last: a write, which ends that read first; the statement
// run again; and a statement let go before its last row.
TEST(SqlSession, RowsReadInBatchesAllArriveWhateverTheSessionDoesMeanwhile) {
    TempDatabase t;
    const auto session = OpenSession(t);
    SqlSession& db = *session;
    db.Run(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO test_item (item_no, description) "
        "SELECT i, 'Item ' || CAST(i AS varchar(10)) FROM n");
    const auto readAll = [&db](int first) {
        db.BeginRead();
        auto rows = db.Prepare("SELECT item_no FROM test_item ORDER BY item_no");
        rows->FetchInBatches();
        std::vector<std::int64_t> read;
        while (static_cast<int>(read.size()) < first && rows->Step()) {
            read.push_back(rows->ColumnInt64(0));
        }
        db.Commit();
        EXPECT_FALSE(db.InTransaction());
        return std::make_pair(rows, read);
    };

    auto [rows, read] = readAll(300);
    db.BeginImmediate();
    db.Run("UPDATE test_item SET description = 'Changed' WHERE item_no = 3000");
    db.Commit();
    while (rows->Step()) {
        read.push_back(rows->ColumnInt64(0));
    }
    ASSERT_EQ(read.size(), 3000u);
    for (std::size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(read[i], static_cast<std::int64_t>(i + 1));
    }
    rows.reset();

    auto again = readAll(5);
    EXPECT_EQ(again.second.back(), 5);
    again.first.reset();
    EXPECT_EQ(
        db.QueryValue("SELECT count(*) FROM test_item WHERE description = 'Changed'").ToLong(), 1);
    EXPECT_FALSE(db.InTransaction());
}

// A script that runs long (a migration) is asked about as it runs and stops
// when told, leaving nothing once its transaction rolls back.
TEST(SqlSession, ALongScriptIsAskedAboutAsItRunsAndStopsWhenTold) {
    TempDatabase t;
    const auto session = OpenSession(t);
    // The rows take the embedded engine many steps; the server is also kept
    // waiting, as it is asked by the time.
    const std::string script =
        std::string(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
            "200000) INSERT INTO test_item (item_no, description) "
            "SELECT i, 'Item ' || CAST(i AS varchar(10)) FROM n;") +
        (IsPostgresUri(t.Path()) ? " SELECT pg_sleep(0.3);" : "");
    for (const int stopAt : {1, 2, 0}) {  // 0: never
        SCOPED_TRACE(stopAt);
        int asked = 0;
        const auto run = [&] {
            session->ExecuteLongScript(script, [&] { return ++asked != stopAt; });
        };
        session->BeginImmediate();
        if (stopAt == 0) {
            run();
            EXPECT_GE(asked, 3);
            session->Commit();
        } else {
            EXPECT_THROW(run(), vym::Error);
            EXPECT_EQ(asked, stopAt) << "not asked again once told to stop";
            session->Rollback();
        }
        EXPECT_EQ(session->QueryValue("SELECT count(*) FROM test_item").ToLong(),
                  stopAt == 0 ? 200000 : 0);
    }
}

}  // namespace
}  // namespace vym::server
