// Placeholder until the focus widget itself is built.
export default function FocusWidgetPage() {
  return <main className="p-3 text-sm">Sessão de foco</main>;
}
