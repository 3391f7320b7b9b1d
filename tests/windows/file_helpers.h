#pragma once
#include <string>

bool SetReadOnly(const std::wstring& path, bool readOnly);
// Sets the file's size without writing what lies past its end.
bool ExtendSparse(const std::wstring& path, long long size);
