/*
 * Checks that both host setters take an http or https base URL and refuse anything else, and that
 * page addresses are built from the host last accepted.
 */
#include <gtest/gtest.h>

#include "app/HostSettings.h"

namespace {

TEST(HostSettings, TakesOnlyHttpBaseUrls) {
    ASSERT_TRUE(hosts::setCommentHost("http://127.0.0.1:8080/fruit/"));
    EXPECT_EQ(hosts::commentURL(), "http://127.0.0.1:8080/fruit/app/addComment.php");
    for (const char* refused : {"ftp://example.org", "https://", "http:///path", "example.org", "",
                                "https://example.org/a b", "https://example.org/?q=1"}) {
        EXPECT_FALSE(hosts::setCommentHost(refused)) << refused;
        EXPECT_FALSE(hosts::setDocsHost(refused)) << refused;
    }
    // The trailing slash is dropped, and the refusals in the loop left the accepted host in place.
    EXPECT_EQ(hosts::commentHost(), "http://127.0.0.1:8080/fruit");

    ASSERT_TRUE(hosts::setDocsHost("https://docs.example.org"));
    EXPECT_EQ(hosts::privacyPolicyURL(), "https://docs.example.org/html/yszc/yszc_lumopemberfold.html");
    EXPECT_EQ(hosts::userAgreementURL(), "https://docs.example.org/html/yhxy/yhxy_lumopemberfold.html");
}

} // namespace
