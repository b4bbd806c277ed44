// The reason for a failed file operation in a few words, for the messages
// that name it: "disk full", "access denied" and the like.
#pragma once

const char* FailureReason(int error);
