interface AccountUser {
  name?: string | null;
  email?: string | null;
}

// What the account chip shows: the first word of the name (else of the e-mail), and the initial.
export function accountShortName(user: AccountUser | null): string {
  const source = user?.name?.trim() || user?.email?.trim() || '';
  return source.split(/\s+/)[0] || 'Você';
}

export function accountInitial(user: AccountUser | null): string {
  const source = user?.name?.trim() || user?.email?.trim() || 'C';
  return Array.from(source)[0].toUpperCase();
}
