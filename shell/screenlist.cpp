#include "shell/screenlist.hpp"

#ifndef __WXMSW__

#include <algorithm>

#include <gtk/gtk.h>
#include <wx/gdicmn.h>

ScreenList::ScreenList(wxWindow* parent, wxWindowID id, long /*style: always a one-column report*/,
                       const wxString& name)
    : wxDataViewListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxDV_SINGLE) {
    wxWindow::SetName(name);
    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &ScreenList::OnActivated, this);
}

long ScreenList::InsertColumn(long col, const wxString& heading) {
    auto* column = new wxDataViewColumn(heading, new wxDataViewTextRenderer("string", wxDATAVIEW_CELL_INERT),
                                        0, wxCOL_WIDTH_AUTOSIZE, wxALIGN_LEFT, 0);
    wxDataViewListCtrl::InsertColumn(static_cast<unsigned>(col), column, "string");
    // The heading is read out, not pressed: keep it out of the focus chain.
    gtk_tree_view_set_headers_clickable(GTK_TREE_VIEW(GtkGetTreeView()), FALSE);
    if (heading.length() > longest_.length()) longest_ = heading;
    InvalidateBestSize();
    return col;
}

long ScreenList::InsertItem(long index, const wxString& label) {
    wxVector<wxVariant> values;
    values.push_back(wxVariant(label));
    InsertItem(static_cast<unsigned>(index), values);
    if (label.length() > longest_.length()) longest_ = label;
    InvalidateBestSize();
    return index;
}

wxSize ScreenList::DoGetBestSize() const {
    constexpr int shown_rows = 15;
    const int line = GetCharHeight();
    const int row_height = line + 10;
    int width = GetTextExtent(longest_).x + 60;  // cell padding, border and scroll bar
    int rows = std::min<int>(shown_rows, std::max<int>(1, GetRowCount()));
    int height = row_height * (rows + 1) + 8;  // the heading and the rows
    int widest = wxGetDisplaySize().x * 4 / 5;
    return wxSize(std::clamp(width, 200, std::max(200, widest)), height);
}

void ScreenList::Focus(long index) {
    wxDataViewItem item = RowToItem(static_cast<int>(index));
    if (!item.IsOk()) return;
    SetCurrentItem(item);
    EnsureVisible(item);
}

void ScreenList::Select(long index, bool on) {
    if (on)
        SelectRow(static_cast<unsigned>(index));
    else
        UnselectRow(static_cast<unsigned>(index));
}

void ScreenList::SetName(const wxString& name) {
    wxWindow::SetName(name);
    if (GtkWidget* view = GtkGetTreeView()) atk_object_set_name(gtk_widget_get_accessible(view), name.utf8_str());
}

wxString ScreenList::GetRowText(long row) const { return GetTextValue(static_cast<unsigned>(row), 0); }

long ScreenList::GetRowCount() const { return static_cast<long>(GetItemCount()); }

long ScreenList::GetSelectedRow() const { return wxDataViewListCtrl::GetSelectedRow(); }

long ScreenList::GetFocusedRow() const {
    wxDataViewItem item = GetCurrentItem();
    return item.IsOk() ? ItemToRow(item) : -1;
}

wxString ScreenList::GetHeading() const {
    return GetColumnCount() ? GetColumn(0)->GetTitle() : wxString();
}

void ScreenList::ActivateRow(long row) {
    wxDataViewEvent event(wxEVT_DATAVIEW_ITEM_ACTIVATED, this, RowToItem(static_cast<int>(row)));
    OnActivated(event);
}

void ScreenList::OnActivated(wxDataViewEvent& event) {
    int row = ItemToRow(event.GetItem());
    if (row < 0) return;
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, GetId());
    activated.SetEventObject(this);
    activated.m_itemIndex = row;
    activated.m_item.SetId(row);
    activated.m_item.SetColumn(0);
    activated.m_item.SetText(GetRowText(row));
    ProcessWindowEvent(activated);
}

#endif
