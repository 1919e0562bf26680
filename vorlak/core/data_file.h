/** @file data_file.h Finding a data file in the current directory or in a second root. */
#pragma once

namespace vorlak {

/// The second place where data files are looked for (a removable medium's root); empty, the
/// default, means none. A null root clears it.
void set_second_root(const char* root);
const char* second_root();

/// The full path of an existing data file: first in the current directory, then under the
/// second root. The result names the file as it exists (whatever the case of `name`) and stays
/// valid until the next call; none when neither place has the file or `name` is null.
const char* locate_data_file(const char* name);

/// The result of the last successful locate_data_file; empty before the first.
const char* data_file_path();

}  // namespace vorlak
