/*
 * Translates a plug-in's search request into the SearchCondition of the engine, field by field, on
 * top of whatever an earlier search left there.
 */
#include "app/plugin_host/plugin_request.h"

namespace qm {

namespace {

// The request's texts are C strings that may be null; null is passed on as an empty text.
const char* Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// Fields not assigned here keep their value, so a new field in SearchCondition needs a line here
// if an earlier search must not show through.
void ApplyPluginRequest(const PluginSearchRequest& request, SearchCondition& condition) {
  condition.FileList = 0;
  condition.Vague = 0;
  condition.MachCase = request.MachCase;
  condition.WholeWord = request.WholeWord;
  condition.NoLineCmt = request.NoLineCmt;
  condition.SetLineComment(Text(request.LineComment));
  condition.NoBlockCmt = request.NoBlockCmt;
  condition.SetBlockComment(Text(request.BlockComment1), Text(request.BlockComment2));
  condition.RegEx = request.RegEx;
  condition.RegExFile = request.RegExFile;
  condition.SubDir = request.SubDir;
  condition.Sphere = request.Sphere;
  condition.Size = request.Size;
  // A request names no reading rule: a plug-in's search reads bytes, every file, as it always has.
  condition.Encoding = EncodingRule::None;
  condition.SkipBinary = 0;
  condition.GitIgnore = 0;

  // Emptied before the setters below run, so that entries of an earlier search do not stand beside
  // the request's own texts.
  condition.Strings.clear();
  condition.Replaces.clear();
  condition.Files.clear();
  condition.Folders.clear();
  (void)condition.SetSearchText(Text(request.searchText));
  (void)condition.SetMasks(Text(request.fileMasks));
  condition.SetFolders(Text(request.folders));

  // With Size 0 the old limits stay in the condition, but the flag copied above is then 0 as well.
  // The three date ranges below work the same way: the flag is copied each time, the bounds only
  // when it is set.
  if (request.Size != 0) {
    condition.SizeMin = request.SizeMin;
    condition.SizeMax = request.SizeMax;
  }
  // A plug-in gives instants, not days chosen in the dialog.
  condition.dateBounds = DateBounds::Instants;
  condition.UpdateTime = request.UpdateTime;
  if (request.UpdateTime != 0) {
    condition.UpdateFrom = static_cast<FileTime>(request.UpdateFrom);
    condition.UpdateTo = static_cast<FileTime>(request.UpdateTo);
  }
  condition.CreateTime = request.CreateTime;
  if (request.CreateTime != 0) {
    condition.CreateFrom = static_cast<FileTime>(request.CreateFrom);
    condition.CreateTo = static_cast<FileTime>(request.CreateTo);
  }
  condition.AccessTime = request.AccessTime;
  if (request.AccessTime != 0) {
    condition.AccessFrom = static_cast<FileTime>(request.AccessFrom);
    condition.AccessTo = static_cast<FileTime>(request.AccessTo);
  }
}

}  // namespace qm
