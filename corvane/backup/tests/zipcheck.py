# Lists a zip archive as an independent reader sees it, one tab-separated
# line per entry, then the result of reading every entry back.
import struct
import sys
import zipfile

path = sys.argv[1]
data = open(path, "rb").read()
with zipfile.ZipFile(path) as archive:
    for info in archive.infolist():
        offset = info.header_offset
        name_len, extra_len = struct.unpack_from("<HH", data, offset + 26)
        local_flags = struct.unpack_from("<H", data, offset + 6)[0]
        local_extra = data[offset + 30 + name_len: offset + 30 + name_len + extra_len]
        data_end = offset + 30 + name_len + extra_len + info.compress_size
        descriptor = int(data[data_end:data_end + 4] == b"PK\x07\x08")
        print("\t".join([
            info.filename, str(info.compress_type), "%04x" % info.flag_bits,
            "%04x" % local_flags, "%08x" % info.CRC, str(info.compress_size),
            str(info.file_size), local_extra.hex(), info.extra.hex(),
            "%08x" % info.external_attr,
            "%04d-%02d-%02d %02d:%02d:%02d" % info.date_time, str(descriptor),
            "%02x%02x" % (info.create_system, info.create_version)]))
    bad = archive.testzip()
    print("testzip", "OK" if bad is None else "BAD " + bad)
    print("count", len(archive.infolist()))
