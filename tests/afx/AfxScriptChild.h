// The small program that ScriptTest plays scripts on: the test program runs
// it instead of the tests when KV_AFX_SCRIPT_TEST_CHILD is set.
#pragma once

int RunScriptChild();
