#pragma once
// What the download worker sends, built on the main thread when a transfer
// starts and handed to the worker whole: the worker reads nothing that the
// main thread may change meanwhile (the proxy settings among them).

#include "platform/http/http_transfer.h"

struct InternetTask;

http::HttpRequest MakeTransferRequest(const InternetTask& task);
