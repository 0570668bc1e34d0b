#pragma once
// Requests to bring the property window up to date at the end of the frame: its transform
// fields, and its pages (which follow the object type of the selection or the placement).

namespace editor {

class WindowRefresh {
  public:
    void MarkFields() { m_fields_stale = true; }
    void MarkPages() { m_pages_stale = true; }
    void MarkAll() { m_fields_stale = m_pages_stale = true; }
    bool FieldsStale() const { return m_fields_stale; }
    bool PagesStale() const { return m_pages_stale; }
    void Clear() { m_fields_stale = m_pages_stale = false; }

  private:
    bool m_fields_stale = false;
    bool m_pages_stale = false;
};

} // namespace editor
