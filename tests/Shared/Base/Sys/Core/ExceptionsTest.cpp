/*
 * Checks the texts and the type relations of the exception classes, which stand in for the
 * runtime's own. Messages are compared in full, so a change of wording or punctuation fails here.
 */
#include <gtest/gtest.h>

#include "Shared/Base/Sys/Core/Exceptions.h"

using namespace Sys;

TEST(Exceptions, ArgumentErrorsNameTheirParameter)
{
    EXPECT_STREQ(ArgumentOutOfRangeException("timeout").what(),
                 "Specified argument was out of the range of valid values. (Parameter 'timeout')");
    EXPECT_STREQ(ArgumentNullException("hex").what(), "Value cannot be null. (Parameter 'hex')");
    // The parameter suffix appears in what() but not in BareMessage().
    ArgumentException e("hex string is null or invalid length: 3", "hex");
    EXPECT_EQ(e.ParamName(), "hex");
    EXPECT_EQ(e.BareMessage(), "hex string is null or invalid length: 3");
    EXPECT_EQ(std::string(e.what()), "hex string is null or invalid length: 3 (Parameter 'hex')");
}

TEST(Exceptions, CancellationKindsAreDistinct)
{
    // A cancelled task is also a cancelled operation, but not the other way round.
    try {
        throw TaskCanceledException();
    } catch (const OperationCanceledException& e) {
        // Caught through the base type, the object must still report the derived class's text.
        EXPECT_EQ(e.Message(), "A task was canceled.");
    }
    OperationCanceledException op;
    // The cast starts from std::exception, so the answer comes from the object's run-time type.
    const std::exception& base = op;
    EXPECT_EQ(dynamic_cast<const TaskCanceledException*>(&base), nullptr);
}

TEST(Exceptions, AggregateListsInnerMessagesInOrder)
{
    AggregateException e({std::make_exception_ptr(TimeoutException()),
                          std::make_exception_ptr(FormatException("bad"))});
    EXPECT_EQ(e.Message(), "One or more errors occurred. (The operation has timed out.) (bad)");
    EXPECT_EQ(e.InnerExceptions().size(), 2u);
}

TEST(Exceptions, FullTextChainsInnerErrors)
{
    // The inner error follows the arrow with its own type name and message.
    InvalidOperationException e("outer", std::make_exception_ptr(FileNotFoundException::ForFile("a.json")));
    EXPECT_EQ(e.FullText(), "System.InvalidOperationException: outer ---> "
                            "System.IO.FileNotFoundException: Could not find file 'a.json'.");
    // An exception from the C++ library has no runtime name of its own and is printed as
    // System.Exception.
    EXPECT_EQ(ExceptionFullText(std::runtime_error("x")), "System.Exception: x");
}
