#pragma once

// The result codes of backend calls and downloads, under the names the table
// scripts know them by (misspellings included). Any other value is an HTTP
// status passed through.
enum e_TResultCode : int
{
    HTTP_SUCCESS = 0,
    HTTP_NETWORK_ERROR = 1,
    ERR_WRITE_ERROR = 3,
    ERR_AUTHENTICAION_ERROR = 100,
    ERR_INVALID_EMAIL_FORMAT = 101,
    ERR_INVALID_NICKNAME_FORMAT = 102,
    ERR_INVALID_PASSSWORD_FORMAT = 103,
    ERR_PASSSWORDS_MISMATCH = 104,
    ERR_ACCOUNT_CREATION_FAILED = 105,
    ERR_AUTHENTICAION_REQUIRED = 106,
    ERR_ROOM_ERROR = 200,
    ERR_ROOM_SYNTAX_ERROR = 201,
    ERR_ROOM_NOT_FOUND = 202,
    ERR_ROOM_NO_SERVER = 203,
    ERR_ROOM_DIFFERENT_PROTOCOL = 204,
    ERR_ROOM_DIFFERENT_VERSION = 205,
    ERR_ROOM_EXPIRED = 206,
    ERR_ACCESS_FORBIDEN = 403,
    ERR_MAINTENANCE = 503,
    // No transport, refused, cancelled or aborted.
    ERR_INTERNAL_ERROR = 666,
};
