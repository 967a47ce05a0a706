#pragma once
// The one-column list of every screen. On Windows it is the native report
// list view; on GTK it is GTK's own tree view, which (unlike a drawn list)
// reaches the screen reader with its rows, selection and heading. Both offer
// the same operations and deliver activations (Enter, double click) as
// wxEVT_LIST_ITEM_ACTIVATED list events carrying the row's index and text.
#include <wx/listctrl.h>
#include <wx/string.h>

#ifdef __WXMSW__

class ScreenList : public wxListView {
public:
    ScreenList(wxWindow* parent, wxWindowID id, long style, const wxString& name)
        : wxListView(parent, id, wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator, name) {}
    wxString GetRowText(long row) const { return GetItemText(row); }
    long GetRowCount() const { return GetItemCount(); }
    long GetSelectedRow() const { return GetFirstSelected(); }
    long GetFocusedRow() const { return GetFocusedItem(); }
};

#else

#include <wx/dataview.h>

class ScreenList : public wxDataViewListCtrl {
public:
    ScreenList(wxWindow* parent, wxWindowID id, long style, const wxString& name);

    using wxDataViewListCtrl::InsertItem;
    long InsertColumn(long col, const wxString& heading);
    long InsertItem(long index, const wxString& label);
    // Gives the row the focused state (the tree view's cursor) and scrolls it into view.
    void Focus(long index);
    // Gives the row the selected state.
    void Select(long index, bool on = true);
    // Also names the list for assistive technology.
    void SetName(const wxString& name) override;

    wxString GetRowText(long row) const;
    long GetRowCount() const;
    long GetSelectedRow() const;
    long GetFocusedRow() const;
    wxString GetHeading() const;

    // Delivers an activation of `row` exactly as Enter or a double click does.
    void ActivateRow(long row);

protected:
    // Wide enough for the longest row, tall enough for a screenful of rows.
    wxSize DoGetBestSize() const override;

private:
    void OnActivated(wxDataViewEvent& event);
    wxString longest_;  // the row (or heading) with the most characters
};

#endif
