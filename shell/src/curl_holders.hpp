// Owning holders for libcurl resources: a unique_ptr whose deleter is libcurl's own release
// function, one set for every file that uses libcurl.
#pragma once

#include <memory>

#include <curl/curl.h>

#include "holders.hpp"

namespace shell::curl {

using EasyPtr = std::unique_ptr<CURL, FreeWith<curl_easy_cleanup>>;
using HeaderListPtr = std::unique_ptr<curl_slist, FreeWith<curl_slist_free_all>>;
using UrlPtr = std::unique_ptr<CURLU, FreeWith<curl_url_cleanup>>;
// A string libcurl allocated for the caller (curl_url_get, curl_easy_escape).
using TextPtr = std::unique_ptr<char, FreeWith<curl_free>>;

}  // namespace shell::curl
