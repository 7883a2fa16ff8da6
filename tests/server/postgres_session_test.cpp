#include "server/postgres_session.h"

#include <gtest/gtest.h>

#include "gateway/command.h"
#include "gateway/recordset.h"
#include "support/server/postgres_database.h"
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
    auto cmd = db.NewCommand();
    cmd->CommandText = "VYM_SP_TEST_AddItem";
    cmd->Parameters.Refresh();
    cmd->Parameters["@item_no"].Value = number;
    cmd->Parameters["@description"].Value = "Night Skiing " + std::to_string(number);
    return cmd;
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
    EXPECT_EQ(other->DBConnection()
                  ->OpenRecordset("SELECT count(*) FROM test_item")
                  ->Fields(0)
                  .Value()
                  .ToLong(),
              before);
    auto again = AddItem(t.Db(), 503);
    EXPECT_TRUE(t.Db().Execute(*again));
    EXPECT_EQ(t.ItemCount(), before + 1);
}

}  // namespace
}  // namespace vym::server
