import { RecordsPanel } from './RecordsPanel';

// The profile page; until its map is built it shows the records view.
export default function ProfilePage() {
  return (
    <section aria-label="Sobre você" className="flex flex-col gap-4">
      <h2 className="n-kicker">Registros e auditoria</h2>
      <RecordsPanel />
    </section>
  );
}
