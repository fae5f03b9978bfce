/*
 * Reads a label's compound file with libgsf into LabelStreams, and writes one back. Read and
 * ReadMemory both wrap their source in a GsfInput and pass it to ReadInput. ReadInput opens it as
 * an OLE compound file, and ReadInfile then takes the required "Contents" stream, the optional
 * summary, the page streams of "Layouts" and the root class id. Finally ReadRootChildren copies
 * embeddings and foreign parts into StorageNode trees through the recursive ReadNode. Write builds
 * a new compound file in memory in a fixed order and hands its bytes to FileReplacement::Replace.
 * Every libgsf object obtained here is unreferenced once used, including on failure paths.
 */
#include "server/CompoundFile.h"

#include "base/FileReplacement.h"

#include <gsf/gsf.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace
{
// Prefers the library's message and frees the GError, so the caller must not use `error`
// afterwards; a null error gives `fallback`.
CString TakeError(GError* error, const char* fallback)
{
    CString text(error ? error->message : fallback);
    if (error)
        g_error_free(error);
    return text;
}

// Fills `bytes` with the whole stream. A negative size, or one above kMaxStreamSize (64 MiB), is
// refused before anything is allocated.
bool ReadStream(GsfInput* input, std::vector<BYTE>& bytes, CString& error)
{
    const gsf_off_t size = gsf_input_size(input);
    if (size < 0 || size > LabelStreams::kMaxStreamSize)
    {
        error = "A stream of the label file has an impossible size.";
        return false;
    }
    bytes.assign(static_cast<size_t>(size), 0);
    // A zero-length stream skips the read call and leaves `bytes` empty; a null return from
    // gsf_input_read means the read failed.
    if (!bytes.empty() && gsf_input_read(input, bytes.size(), bytes.data()) == nullptr)
    {
        error = "A stream of the label file cannot be read (the file is damaged).";
        return false;
    }
    return true;
}

constexpr int kMaxStorageDepth = 16;
constexpr const char* kEmbeddingPrefix = "Embedding ";

// Copies a stream's bytes, or a storage's class id and all of its children recursively, into
// `node`. The first failure stops the copy and leaves the message in `error`.
bool ReadNode(GsfInput* input, StorageNode& node, int depth, CString& error)
{
    node.name = gsf_input_name(input);
    // A negative child count marks the input as a stream, even when it is an OLE infile.
    node.isStorage = GSF_IS_INFILE_MSOLE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0;
    if (!node.isStorage)
        return ReadStream(input, node.bytes, error);
    // The nesting limit applies only to storages: direct children of the root come in at depth 0,
    // so a storage at depth 17 is refused.
    if (depth > kMaxStorageDepth)
    {
        error = "An embedded item of the label file is nested too deeply (the file is damaged).";
        return false;
    }
    gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(input), node.classId.data());
    GsfInfile* storage = GSF_INFILE(input);
    const int count = gsf_infile_num_children(storage);
    for (int i = 0; i < count; ++i)
    {
        GsfInput* child = gsf_infile_child_by_index(storage, i);
        if (child == nullptr)
        {
            error = "An embedded item of the label file cannot be read (the file is damaged).";
            return false;
        }
        StorageNode inner;
        const bool ok = ReadNode(child, inner, depth + 1, error);
        // The child is released before `ok` is checked, so a failure deeper down leaks no
        // reference.
        g_object_unref(child);
        if (!ok)
            return false;
        node.children.push_back(std::move(inner));
    }
    return true;
}

bool IsEmbeddingName(const char* name)
{
    // Needs the trailing space: "Embedding 3" matches, while a bare "Embedding" does not.
    return std::strncmp(name, kEmbeddingPrefix, std::strlen(kEmbeddingPrefix)) == 0;
}

// The streams and storages the label's own parts are read from (or, for an
// embedding that is no storage, none it could be read from).
bool IsLabelPart(const char* name)
{
    return std::strcmp(name, LabelStreams::kContents) == 0 ||
           std::strcmp(name, LabelStreams::kSummary) == 0 ||
           std::strcmp(name, LabelStreams::kLayouts) == 0 || IsEmbeddingName(name);
}

// The embedded items' storages, and every other child of the root as it is.
bool ReadRootChildren(GsfInfile* infile, LabelStreams& streams, CString& error)
{
    // Parts that ReadInfile already handles are skipped, but embeddings pass through even though
    // IsLabelPart accepts their names. Nameless or unopenable children are skipped without any
    // error.
    const int count = gsf_infile_num_children(infile);
    for (int i = 0; i < count; ++i)
    {
        const char* name = gsf_infile_name_by_index(infile, i);
        if (name == nullptr)
            continue;
        const bool embedding = IsEmbeddingName(name);
        if (!embedding && IsLabelPart(name))
            continue;
        GsfInput* child = gsf_infile_child_by_index(infile, i);
        if (child == nullptr)
            continue;
        StorageNode node;
        CString problem;
        const bool ok = ReadNode(child, node, 0, problem);
        g_object_unref(child);
        // A damaged part of another program's costs the label nothing but
        // that part; an embedded item's is the label's own.
        if (!ok && embedding)
        {
            error = problem;
            return false;
        }
        // A failed foreign part only adds its name to a comma-separated list, for example "A, B",
        // which the caller can report later.
        if (!ok)
            streams.unreadOthers +=
                (streams.unreadOthers.IsEmpty() ? "" : ", ") + CString::FromUtf8(name);
        else if (!embedding)
            streams.others.push_back(std::move(node));
        else if (node.isStorage)
            streams.embeddings.push_back(std::move(node));
    }
    return true;
}

// Recreates `node` under `parent` as a stream or storage. After the first failure, `ok &&` skips
// the remaining children, but the child is still closed and released.
bool WriteNode(GsfOutfile* parent, const StorageNode& node)
{
    GsfOutput* child = gsf_outfile_new_child(parent, node.name.GetString(), node.isStorage);
    if (child == nullptr)
        return false;
    bool ok = true;
    if (node.isStorage)
    {
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(child), node.classId.data());
        for (const StorageNode& inner : node.children)
            ok = ok && WriteNode(GSF_OUTFILE(child), inner);
    }
    else
    {
        ok = gsf_output_write(child, node.bytes.size(), node.bytes.data());
    }
    // The close result counts too, so a storage whose close fails reports failure even if every
    // write succeeded.
    ok = gsf_output_close(child) && ok;
    g_object_unref(child);
    return ok;
}

bool ReadInfile(GsfInfile* infile, LabelStreams& streams, CString& error)
{
    // "Contents" is the one part that is required: without it, or if it cannot be read, the file
    // is rejected.
    GsfInput* contents = gsf_infile_child_by_name(infile, LabelStreams::kContents);
    if (contents == nullptr)
    {
        error = "The file is not a label file: it has no \"Contents\".";
        return false;
    }
    bool ok = ReadStream(contents, streams.contents, error);
    g_object_unref(contents);
    if (!ok)
        return false;
    if (GsfInput* summary = gsf_infile_child_by_name(infile, LabelStreams::kSummary))
    {
        // A damaged summary costs nothing but its properties.
        CString ignored;
        // Any read error is dropped, so hasSummary records whether the summary was read
        // successfully.
        streams.hasSummary = ReadStream(summary, streams.summary, ignored);
        g_object_unref(summary);
    }
    if (GsfInput* layouts = gsf_infile_child_by_name(infile, LabelStreams::kLayouts))
    {
        // A "Layouts" that is a plain stream sets hasLayouts to false and contributes no pages.
        streams.hasLayouts = GSF_IS_INFILE(layouts);
        if (streams.hasLayouts)
        {
            GsfInfile* storage = GSF_INFILE(layouts);
            const int count = gsf_infile_num_children(storage);
            // The loop stops at the first page that cannot be read; that page's error is the one
            // returned.
            for (int i = 0; i < count && ok; ++i)
            {
                GsfInput* page = gsf_infile_child_by_index(storage, i);
                if (page == nullptr)
                    continue;
                // Only the page streams are kept; storages nested inside "Layouts" are passed
                // over.
                if (!GSF_IS_INFILE(page) || gsf_infile_num_children(GSF_INFILE(page)) < 0)
                {
                    std::vector<BYTE> bytes;
                    ok = ReadStream(page, bytes, error);
                    streams.layouts.emplace_back(CString(gsf_input_name(page)), std::move(bytes));
                }
                g_object_unref(page);
            }
        }
        g_object_unref(layouts);
    }
    // The root class id is taken only when the file is an OLE infile; otherwise it stays all zero.
    if (GSF_IS_INFILE_MSOLE(infile))
        gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(infile), streams.rootClassId.data());
    // Root children are read only when everything before has succeeded, which keeps the error from
    // the first failure.
    return ok && ReadRootChildren(infile, streams, error);
}

bool ReadInput(GsfInput* input, LabelStreams& streams, CString& error)
{
    GError* gerror = nullptr;
    // Any source that is not an OLE compound file fails here, and libgsf's reason is included in
    // the message.
    GsfInfile* infile = gsf_infile_msole_new(input, &gerror);
    if (infile == nullptr)
    {
        error = "The file is not a label file (" + TakeError(gerror, "no compound file") + ").";
        return false;
    }
    const bool ok = ReadInfile(infile, streams, error);
    g_object_unref(infile);
    return ok;
}

// Writes one plain stream; the result is true only if both the write and the close succeed.
bool WriteChild(GsfOutfile* outfile, const char* name, const std::vector<BYTE>& bytes)
{
    GsfOutput* child = gsf_outfile_new_child(outfile, name, FALSE);
    if (child == nullptr)
        return false;
    const bool ok = gsf_output_write(child, bytes.size(), bytes.data()) && gsf_output_close(child);
    g_object_unref(child);
    return ok;
}
} // namespace

namespace CompoundFile
{
bool Read(const CString& path, LabelStreams& streams, CString& error)
{
    GError* gerror = nullptr;
    // The path is handed to libgsf as UTF-8.
    GsfInput* input = gsf_input_stdio_new(path.ToUtf8().c_str(), &gerror);
    if (input == nullptr)
    {
        error = "The label file cannot be opened (" + TakeError(gerror, "no such file") + ").";
        return false;
    }
    const bool ok = ReadInput(input, streams, error);
    g_object_unref(input);
    return ok;
}

bool ReadMemory(const std::vector<BYTE>& bytes, LabelStreams& streams, CString& error)
{
    // FALSE leaves the buffer owned by `bytes`; the input is released before this function
    // returns.
    GsfInput* input =
        gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE);
    if (input == nullptr)
    {
        error = "The label file cannot be read.";
        return false;
    }
    const bool ok = ReadInput(input, streams, error);
    g_object_unref(input);
    return ok;
}

bool Write(const CString& path, const LabelStreams& streams, CString& error)
{
    // The compound file is built in memory and then replaces the old one
    // whole: libgsf's own file output would replace it without syncing.
    GsfOutput* output = gsf_output_memory_new();
    GsfOutfile* outfile = gsf_outfile_msole_new(output);
    // The summary is written even when none was read, in which case it is an empty stream.
    bool ok = WriteChild(outfile, LabelStreams::kContents, streams.contents) &&
              WriteChild(outfile, LabelStreams::kSummary, streams.summary);
    // Pages are written only when there are any, whatever hasLayouts says.
    if (!streams.layouts.empty())
    {
        // The page collection's storage form: one stream a page.
        StorageNode layouts;
        layouts.name = LabelStreams::kLayouts;
        layouts.isStorage = true;
        for (const auto& [name, bytes] : streams.layouts)
        {
            StorageNode page;
            page.name = name;
            page.bytes = bytes;
            layouts.children.push_back(std::move(page));
        }
        ok = ok && WriteNode(outfile, layouts);
    }
    for (const StorageNode& node : streams.embeddings)
        ok = ok && WriteNode(outfile, node);
    // Foreign parts named like a label part are skipped, so they cannot collide with the streams
    // written above.
    for (const StorageNode& node : streams.others)
        if (!IsLabelPart(node.name.GetString()))
            ok = ok && WriteNode(outfile, node);
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(outfile), streams.rootClassId.data());
    // The outfile is closed before its memory output; the output is then closed separately only if
    // it is still open.
    ok = gsf_output_close(GSF_OUTPUT(outfile)) && ok;
    g_object_unref(outfile);
    if (!gsf_output_is_closed(output))
        ok = gsf_output_close(output) && ok;
    int failure = 0;
    if (ok)
    {
        // The bytes belong to `output`, so the replacement must finish before the unref below
        // releases them.
        const auto* bytes =
            reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(output)));
        const auto size = static_cast<std::size_t>(gsf_output_size(output));
        failure = FileReplacement::Replace(path.ToUtf8(), std::string_view(bytes, size));
    }
    g_object_unref(output);
    // A failure while building gives a generic message, while a failed replacement reports the
    // system error text for its code.
    if (!ok)
    {
        error = "The label file could not be written.";
        return false;
    }
    if (failure != 0)
    {
        error = CString("The label file cannot be written (") + std::strerror(failure) + ").";
        return false;
    }
    return true;
}
} // namespace CompoundFile
